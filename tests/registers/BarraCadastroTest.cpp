/*
 * Checks regrasDosBotoes, which turns a query's state and three position flags (empty, at the
 * first record, at the last) into an EstadoBotoes saying which toolbar buttons are enabled and
 * whether the edit panel is. Each case is one call compared with a full EstadoBotoes.
 */
#include "BarraCadastro.h"

#include <gtest/gtest.h>

using namespace zeltra;
using S = db::Query::State;

TEST(BarraCadastro, EnablingRulesFollowTheQueryState)
{
    // The thirteen flags of esperado follow the column header above the table. In Insert and Edit
    // only Save, Cancel and the panel are on, whatever the flags say. Inactive turns everything
    // off, Fechar included.
    struct Caso { S estado; bool vazio, inicio, fim; EstadoBotoes esperado; const char *quando; };
    //                       novo  alt   exc   pesq  impr  grava canc  prim  ant   prox  ult   fech  painel
    const Caso casos[] = {
        {S::Browse, true, true, true, {true, false, false, false, false, false, false, false, false, false, false, true, false}, "empty"},
        {S::Browse, false, true, false, {true, true, true, true, true, false, false, false, false, true, true, true, false}, "at the first"},
        {S::Browse, false, false, false, {true, true, true, true, true, false, false, true, true, true, true, true, false}, "in the middle"},
        {S::Browse, false, false, true, {true, true, true, true, true, false, false, true, true, false, false, true, false}, "at the end"},
        {S::Browse, false, true, true, {true, true, true, true, true, false, false, false, false, false, false, true, false}, "one record"},
        {S::Insert, true, true, true, {false, false, false, false, false, true, true, false, false, false, false, false, true}, "inserting"},
        {S::Edit, false, false, false, {false, false, false, false, false, true, true, false, false, false, false, false, true}, "editing"},
        {S::Inactive, true, true, true, {false, false, false, false, false, false, false, false, false, false, false, false, false}, "closed"},
    };
    // The quando label is streamed after each failure so that it names the case that broke.
    for (const Caso &c : casos)
        EXPECT_EQ(regrasDosBotoes(c.estado, c.vazio, c.inicio, c.fim), c.esperado) << c.quando;
}
