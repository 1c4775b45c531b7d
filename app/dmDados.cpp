#include "dmDados.h"

#include "Aplicacao.h"
#include "ArquivoBanco.h"
#include "Compactacao.h"
#include "ConfigBD.h"
#include "Configuracao.h"
#include "ConversaoClassica.h"
#include "RelConversao.h"
#include "report/PreviewWindow.h"
#include "FileReplace.h"
#include "Formats.h"
#include "Funcoes.h"
#include "Servicos.h"
#include "SharedQueries.h"
#include "Upgrade.h"
#include "UserFolders.h"
#include "Versao.h"
#include "db/DatabaseError.h"
#include "jet/ArquivoJet.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#ifndef ZELTRA_SYSTEM_INSTALL
#define ZELTRA_SYSTEM_INSTALL 0
#endif

namespace zeltra {

TDados *Dados = nullptr;

namespace {

const QString kSecaoDados = QStringLiteral("Dados");
const QString kChaveBanco = QStringLiteral("Banco");

bool bancoExiste(const QString &pasta)
{
    return QFileInfo(data::arquivoBanco(pasta)).isFile();
}

// The digits of the version stamped in the file, as one number ("4.4.3.0" gives 4430).
int versaoDoBanco(db::Connection &banco)
{
    return SoNumeros(banco.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString()).toInt();
}

} // namespace

TDados::Ambiente TDados::Ambiente::doPrograma()
{
    Ambiente a;
    a.executavel = QCoreApplication::applicationFilePath();
    a.instalacao = InstallationSettings::load();
#if ZELTRA_SYSTEM_INSTALL
    a.arquivoConf = userfolders::configFile();
    a.pastaPadrao = userfolders::databaseFolder();
    a.modelo = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(ZELTRA_MODELO_BANCO)));
#endif
    return a;
}

TDados::TDados(Ambiente ambiente, QObject *parent) : QObject(parent), ambiente_(std::move(ambiente))
{
    Dados = this;
    Versao = QString::fromLatin1(kVersaoPrograma);
    ClienteID = ambiente_.instalacao.clienteId;
    Usuario = ambiente_.instalacao.usuario;
    qrVersao.setSql(data::sql::qrVersao());
    qrConfig.setSql(data::sql::qrConfig());
    qrPesqEmpresas.setSql(data::sql::qrPesqEmpresas());
    qrPesqEstados.setSql(data::sql::qrPesqEstados());
    qrPesqCidades.setSql(data::sql::qrPesqCidades());
    qrPesqClientes.setSql(data::sql::qrPesqClientes());
}

TDados::~TDados()
{
    Conexao.close();
    if (Dados == this)
        Dados = nullptr;
}

QString TDados::ArquivoConf() const
{
    return ambiente_.arquivoConf.isEmpty() ? zeltra::ArquivoConf(ambiente_.executavel) : ambiente_.arquivoConf;
}

QString TDados::pastaPadrao() const
{
    return ambiente_.pastaPadrao.isEmpty() ? QFileInfo(ambiente_.executavel).absolutePath() + QStringLiteral("/Dados")
                                           : ambiente_.pastaPadrao;
}

// A user's first start on a system installation: the user's database folder gets a copy of the
// supplied database (never over a file already there). False, after saying why, when it failed;
// then nothing is left of it, not even the folder.
bool TDados::criaBancoDoModelo(const QString &pasta)
{
    if (!QFileInfo(ambiente_.modelo).isFile()) {
        ui::showError(QStringLiteral("O banco de dados fornecido com o programa não foi encontrado (\"%1\"): a "
                                     "instalação está incompleta. Reinstale o pacote zeltra (sudo apt install "
                                     "--reinstall zeltra) ou, se já tem um banco de dados, informe a sua pasta.")
                          .arg(QDir::toNativeSeparators(ambiente_.modelo)));
        return false;
    }
    const bool pastaNova = !QFileInfo::exists(pasta);
    QString erro = QStringLiteral("a pasta não pode ser criada");
    if (makeOwnFolder(pasta) && copyFileIfAbsent(ambiente_.modelo, pasta + QStringLiteral("/Dados.mdb"), &erro))
        return true;
    if (pastaNova)
        QDir().rmdir(pasta);   // only when empty
    ui::showError(QStringLiteral("Não foi possível criar o banco de dados em \"%1\": %2.")
                      .arg(QDir::toNativeSeparators(pasta), erro));
    return false;
}

QString TDados::ArquivoBanco() const
{
    return data::arquivoBanco(CaminhoBanco);
}

void TDados::pedeLocalizacao()
{
    ui::messages().show({QStringLiteral("Aviso"), QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"),
                         ui::Icon::Error, ui::Buttons::Ok, ui::Answer::Ok, true, {}});
    TformConfigBD dialogo(ArquivoConf(), pastaPadrao());
    if (dialogo.exec() != QDialog::Accepted)
        terminar_ = true;
    CaminhoBanco = IniFile(ArquivoConf()).readString(kSecaoDados, kChaveBanco);
}

// Finds the folder of the database file: the configuration file, then the installation's
// registry value, then the folder "Dados" beside the executable; asks the user at most once.
// The configuration file is written only with a folder found or chosen.
bool TDados::localizaBanco()
{
    const IniFile conf(ArquivoConf());
    CaminhoBanco = conf.readString(kSecaoDados, kChaveBanco);
    if (CaminhoBanco.isEmpty() && !ambiente_.instalacao.banco.isEmpty()) {
        CaminhoBanco = ambiente_.instalacao.banco;
        conf.writeString(kSecaoDados, kChaveBanco, CaminhoBanco);
    }
    if (CaminhoBanco.isEmpty()) {
        const QString padrao = pastaPadrao();
        if (!bancoExiste(padrao) && !ambiente_.modelo.isEmpty())
            criaBancoDoModelo(padrao);
        if (bancoExiste(padrao)) {
            CaminhoBanco = padrao;
            conf.writeString(kSecaoDados, kChaveBanco, CaminhoBanco);
        } else {
            pedeLocalizacao();
        }
    } else if (!bancoExiste(CaminhoBanco)) {
        pedeLocalizacao();
    }
    if (terminar_ || !bancoExiste(CaminhoBanco)) {
        terminar_ = true;
        return false;
    }
    return true;
}

// Opens the connection on the database file, or says in Portuguese why it cannot be used.
void TDados::abreConexao()
{
    if (ambiente_.instalacao.databasePassword.isEmpty())
        throw db::DatabaseError(QStringLiteral("A senha do banco de dados não está configurada (SenhaBanco, em %1).")
                                    .arg(InstallationSettings::location()));
    Conexao.setParameters({ArquivoBanco(), ambiente_.instalacao.databasePassword});
    Conexao.open();
    if (Conexao.esquema() == db::Esquema::SqlCipher3)
        trazDoEsquemaAntigo();
    if (!data::temTabelasDoPrograma(Conexao)) {
        Conexao.close();
        throw db::DatabaseError(QStringLiteral("O arquivo \"%1\" está vazio ou não é um banco de dados do programa.")
                                    .arg(QDir::toNativeSeparators(ArquivoBanco())));
    }
}

// A file of the program's earlier versions is brought over to the current encryption scheme
// before anything writes to it. When that cannot be done now (a full disk, say), the program
// works on the file as it is and tries again at its next start.
void TDados::trazDoEsquemaAntigo()
{
    Conexao.close();
    QString erro;
    if (!data::ConverteBanco(CaminhoBanco, ambiente_.instalacao.databasePassword, &erro))
        ui::inform(QStringLiteral("Aviso"),
                   QStringLiteral("O banco de dados não pôde ser convertido para o formato desta versão (%1). O programa "
                                  "continua com o arquivo como está e tentará de novo no próximo início.")
                       .arg(erro),
                   ui::Icon::Warning);
    Conexao.open();
}

namespace {

QString textoDoRelatorio(const data::RelatorioConversao &r)
{
    QStringList linhas;
    linhas << QStringLiteral("Registros convertidos:");
    for (const data::TabelaConvertida &t : r.tabelas) {
        QString linha = QStringLiteral("  %1: %2").arg(t.nome).arg(t.linhas);
        for (auto it = t.somas.cbegin(); it != t.somas.cend(); ++it)
            linha += QStringLiteral(" (total de %1: %2)").arg(it.key(), formats::formatMoney(it.value()));
        linhas << linha;
    }
    auto secao = [&](const QString &titulo, const QStringList &itens) {
        if (itens.isEmpty())
            return;
        linhas << QString() << QStringLiteral("%1 (%2):").arg(titulo).arg(itens.size());
        for (const QString &i : itens)
            linhas << QStringLiteral("  ") + i;
    };
    secao(QStringLiteral("Registros órfãos, mantidos como estavam"), r.orfaos);
    secao(QStringLiteral("Textos alterados"), r.textosAlterados);
    QStringList avisos = r.avisos;
    if (r.senhaDifere)
        avisos.prepend(QString::fromUtf8(data::kAvisoSenhaDiferente));
    secao(QStringLiteral("Avisos"), avisos);
    return linhas.join(u'\n');
}

} // namespace

// A database of the classic program (an Access file, known by its header whatever its name) is
// converted only when the user says so, after seeing what it holds; "Cancelar" leaves it as it
// is. The report is kept for the preview, and in text beside the database, in "Conversao-classico.txt". A file that
// cannot be read is refused, with its reason when asked to say it.
TDados::Classico TDados::ofereceConversaoClassica(const QString &arquivo, Ilegivel ilegivel)
{
    if (!jet::ehArquivoJet(arquivo))
        return Classico::NaoEh;
    const QString pasta = QFileInfo(arquivo).absolutePath();
    QStringList tabelas;
    try {
        for (const auto &[nome, linhas] : data::tabelasDoClassico(arquivo))
            tabelas << QStringLiteral("  %1: %2 registro(s)").arg(nome).arg(linhas);
    } catch (const std::exception &e) {
        if (ilegivel == Ilegivel::Avisa)
            ui::showError(QStringLiteral("O banco de dados clássico não pôde ser lido: %1").arg(ui::errorText(e)));
        return Classico::Recusado;
    }
    try {
        ui::Message pergunta{QStringLiteral("Atenção"),
                             QStringLiteral("O arquivo \"%1\" é um banco de dados do programa clássico (Access), com:\n%2\n\n"
                                            "Converter estes dados para este programa? O arquivo clássico será guardado, sem "
                                            "alterações, como \"%3\".")
                                 .arg(QDir::toNativeSeparators(arquivo), tabelas.join(u'\n'),
                                      QString::fromLatin1(data::kArquivoClassico)),
                             ui::Icon::Question, ui::Buttons::OkCancel, ui::Answer::Ok, false, QStringLiteral("Converter")};
        if (ui::messages().show(pergunta) != ui::Answer::Ok)
            return Classico::Recusado;
        const data::RelatorioConversao relatorio = data::converteNaPasta(pasta, ambiente_.instalacao.databasePassword);
        const QString caminhoRelatorio = QDir(pasta).filePath(QStringLiteral("Conversao-classico.txt"));
        const QString completo = textoDoRelatorio(relatorio);
        // A copy in text beside the database, whatever becomes of the preview.
        writeFileAtomically(caminhoRelatorio, [&](QIODevice &f) { return f.write(completo.toUtf8()) >= 0; });
        conversao_ = relatorio;
        return Classico::Convertido;
    } catch (const std::exception &e) {
        ui::showError(QStringLiteral("O banco de dados clássico não foi convertido: %1").arg(ui::errorText(e)));
        return Classico::Recusado;
    }
}

void TDados::DataModuleCreate()
{
    try {
        Conexao.close();
        Conexao.clearParameters();
        if (!localizaBanco())
            return;
        if (ambiente_.reivindicaBanco && !ambiente_.reivindicaBanco(ArquivoBanco())) {
            terminar_ = true;
            return;
        }
        if (ofereceConversaoClassica(ArquivoBanco(), Ilegivel::Avisa) == Classico::Recusado) {
            terminar_ = true;
            return;
        }
        mostraConversao(true);

        QElapsedTimer relogio;
        relogio.start();
        abreConexao();
        medidasInicio().aberturaBancoMs = relogio.restart();

        Atualizacoes();
        medidasInicio().atualizacaoMs = relogio.restart();

        qrVersao.open();
        VersaoBanco = SoNumeros(qrVersao.field(QStringLiteral("Versao")).asString()).toInt();
        CarregaProxy(IniFile(ArquivoConf()), download);
        const QDate dataSite = qrVersao.field(QStringLiteral("DataSite")).asDate();
        const bool atualizado = (!dataSite.isValid() || ambiente_.hoje() >= dataSite) && servicos().ChecaAtualizacao
            && servicos().ChecaAtualizacao(false);
        qrVersao.close();
        if (atualizado) {
            terminar_ = true;   // the new version starts once this one has ended
            return;
        }

        if (!AtualizacoesPorVersao()) {
            terminar_ = true;
            return;
        }
        medidasInicio().atualizacaoMs += relogio.elapsed();
        qrPesqEmpresas.open();
        qrConfig.open();
    } catch (const std::exception &e) {
        ui::showError(ui::errorText(e));
    }
}

void TDados::Atualizacoes()
{
    data::runFirstStage(Conexao, qrVerifica, Atualiza);
}

bool TDados::AtualizacoesPorVersao()
{
    try {
        data::runSecondStage(Conexao, Atualiza, VersaoBanco);
        return true;
    } catch (const std::exception &) {
        ui::messages().show({QStringLiteral("Erro"),
                             QStringLiteral("Erro durante a atualização do sistema! Entre em contato conosco e envie seu backup!"),
                             ui::Icon::Error, ui::Buttons::Ok, ui::Answer::Ok, false, {}});
        return false;
    }
}

InstallationSettings TDados::instalacao() const
{
    InstallationSettings semSenha = ambiente_.instalacao;
    semSenha.databasePassword.clear();
    return semSenha;
}

void TDados::mostraConversao(bool mostrar)
{
    const std::optional<data::RelatorioConversao> relatorio = std::exchange(conversao_, std::nullopt);
    if (mostrar && relatorio)
        report::preview(documentoConversao(*relatorio, QString::fromLatin1(data::kArquivoClassico), QStringLiteral("Dados.mdb"),
                                           QDateTime::currentDateTime()),
                        nullptr, report::PreviewZoom::PageWidth);
}

void TDados::fechaBanco()
{
    Conexao.close();
}

void TDados::reabreBanco()
{
    Conexao.open();
    Atualizacoes();
    VersaoBanco = versaoDoBanco(Conexao);
}

bool TDados::preparaRestaurado(const QString &arquivo)
{
    if (ambiente_.instalacao.databasePassword.isEmpty())
        return false;
    // A classic program's database is converted when the user says so; otherwise nothing of the
    // archive replaces the database (one that cannot be read is refused as any unsound file).
    if (ofereceConversaoClassica(arquivo, Ilegivel::Cala) == Classico::Recusado)
        return false;
    try {
        // Restored from an archive of an earlier version, it is brought over first, the old file
        // kept beside it (and moved with the archive's other files into the database's folder).
        if (!data::ConverteBanco(QFileInfo(arquivo).absolutePath(), ambiente_.instalacao.databasePassword))
            return false;
        db::Connection banco;
        banco.setParameters({arquivo, ambiente_.instalacao.databasePassword});
        banco.open();
        // Every page of every table and index is read, and so authenticated by the cipher, and
        // their structure checked. The full integrity check would also compare each index with
        // its table, which no damage in transit can break without failing a page's
        // authentication, and took nine tenths of a restore's time on a large database.
        if (banco.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok")
            || !data::temTabelasDoPrograma(banco))
            return false;
        db::Query sonda(&banco);
        db::Command comando(&banco);
        data::runFirstStage(banco, sonda, comando);
        data::runSecondStage(banco, comando, versaoDoBanco(banco));
        banco.close();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TDados::reparaBanco()
{
    fechaBanco();
    return data::ReparaBanco(CaminhoBanco, ambiente_.instalacao.databasePassword);
}

} // namespace zeltra
