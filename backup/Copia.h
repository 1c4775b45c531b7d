#pragma once

#include "RestauraBanco.h"
#include "backup.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class TfrmBackup;
}

namespace zeltra {

// "Backup e Restauração": copies the database file into "Duplicatas.bkp" in a folder of the
// user's choice (in volumes of a diskette's size when asked), offers to send that archive by
// e-mail, and puts a database back from such an archive without risking the one in use: it is
// replaced only by a restored file proved sound and brought up to date. The main window closes
// the connection while this window is open.
class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget *parent = nullptr);
    ~TfrmBackup() override;

    Ui::TfrmBackup *ui() const { return ui_.get(); }
    // True while a backup or restore runs: the buttons and the close box then do nothing.
    bool ocupado() const { return ocupado_; }

    void btCopiaClick();
    void btRestauraClick();
    void ToolButton1Click();
    void BackupProgress(backup::TBackupFile &Sender, const QString &Filename, backup::TPercentage Percent,
                        bool &Continue);
    void BackupNeedDisk(backup::TBackupFile &Sender, quint16 DiskID, bool &Continue);
    // Sends the archive (every volume of it) to support through the mail client.
    void Envia(const QString &arquivo);

    // Tests interrupt the restores of every window at a step.
    static void setSondaRestauracao(backup::SondaRestauracao sonda);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    class Operacao;

    // True when the archive was made; otherwise the user has been told why, or gave up.
    bool copia(const QString &alvo);
    void mostraResultado(const backup::Restauracao &restauracao);
    QString escolhePasta(const QString &titulo, bool (*serve)(const QString &), const QString &aviso) const;
    QString ultimaPasta() const;
    void guardaPasta(const QString &pasta) const;

    std::unique_ptr<Ui::TfrmBackup> ui_;
    backup::TBackupFile Backup;
    bool ocupado_ = false;
    bool restaurando_ = false;
    bool desistiu_ = false;
};

extern QPointer<TfrmBackup> frmBackup;

} // namespace zeltra
