#pragma once
// The error dialog and the module's exception translator. Translate receives every exception a
// guarded handler lets through and shows the server's wording of it (orvex.pkg_erro.mensagem_erro)
// in a small borderless dialog; the raw text is kept and can be copied from the message's menu for
// support. Errors of the server's online accounting ("CTB_ONLINE" in the text) list the recorded
// inconsistencies instead. When the translator's own calls fail, the dialog shows the raw text with
// the reason, so neither failure is lost and nothing reaches the host.

#include <QDialog>

#include <exception>

class QAction;
class QLabel;
class QPlainTextEdit;

namespace ui {
class FlatButton;
class PopupMenu;
} // namespace ui

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* owner = nullptr);
    ~TF_Erro() override;

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    ui::FlatButton* SpeedButton1;
    ui::PopupMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // Returns once the dialog or the inconsistency listing is closed. A failure of its own calls is
    // shown next to the original message; only a failure to show the dialog itself leaves it.
    void Translate(QObject* Sender, const std::exception& E);
    void SpeedButton1Click();
    // Puts the shown and the technical message on the clipboard.
    void Copiarinformaestcnicas1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MostraMensagem(const QString& mensagem);
    void ProcessaInconsistenciaContabil();
    void MostraInconsistencias();
    // The raw message with the reason the translator could not handle it.
    void MostraFalha(const QString& mensagem, const QString& falha);
    void Mostra();

    // The raw text of the last exception shown through the dialog.
    QString sMensagemTecnica;
};

// The module-wide dialog; null outside load..LibExit.
extern TF_Erro* F_Erro;
