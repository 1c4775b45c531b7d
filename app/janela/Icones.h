#pragma once

#include <QIcon>

// The program's toolbar pictures, drawn at 32 x 32 rather than carried as files.
namespace zeltra::icones {

// The pictures of the main toolbar and the backup window, by their places in that list.
enum Barra { Empresa = 0, Clientes = 1, Titulos = 2, Sair = 3, Suporte = 4, Copia = 5, Restaura = 6 };

QIcon imBarra(Barra figura);

// The pictures of the windows' toolbars; the disabled look comes with each icon.
enum Botao { Novo, Altera, Exclui, Pesquisa, Imprime, Grava, Cancela, Primeiro, Ultimo, Anterior, Proximo, Fechar, Email };

QIcon imBotaoAtivado(Botao figura);

} // namespace zeltra::icones
