/*
 * Shows an exception to the user, as the server's wording, as a listing of accounting
 * inconsistencies or as raw text with a reason. Translate chooses the path from the message text
 * and catches failures of the path it took, falling back to MostraFalha. MostraMensagem and
 * MostraFalha both store the raw text in sMensagemTecnica, fill Memo1 and end in Mostra, which
 * waits until the dialog closes. The listing path opens a window of its own and uses this dialog
 * only when something fails. Copying reads Memo1 and sMensagemTecnica, so both must be set before
 * Mostra.
 */
#include "errors/U_Erro.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "db/Query.h"
#include "db/WorkUnit.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"
#include "ui/PopupMenu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>

#include <memory>

TF_Erro* F_Erro = nullptr;

namespace {

const QString alias = QStringLiteral("Data_Base");
const QColor navy(0, 0, 128);

// The pieces are joined without separators, so the leading blanks in the second one keep "BEGIN"
// apart from the package name.
const QString gravaInconsistencia = QStringLiteral("BEGIN") +
                                    QStringLiteral("  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                                    QStringLiteral("END;");
// Resets the package and empties the table the listing selects from, in one block and so one call.
const QString zeraInconsistencia =
    QStringLiteral("BEGIN") + QStringLiteral("  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
    QStringLiteral("  DELETE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;");

// For blocks without parameters or results: each call uses a fresh query, and a failure reaches
// the caller as an exception.
void executaBloco(const QString& bloco) {
    db::Query query;
    query.setDatabaseName(alias);
    query.sql().clear();
    query.sql().setText(bloco);
    query.execSQL();
}

// Needs a non-null pointer, since rethrowing a null one is undefined. Rethrowing is the way to get
// at the stored exception's text; one that is not a std::exception gives "Unknown error".
QString textoDe(const std::exception_ptr& falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// A plain backdrop so the borderless window stands out from what lies behind it.
QPixmap fundo(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    QLinearGradient faixa(0, 0, 0, size.height());
    faixa.setColorAt(0, QColor(0xd8, 0xe0, 0xf0));
    faixa.setColorAt(1, Qt::white);
    // The strip is 150 pixels wide and so ends left of the message, which starts at 159.
    painter.fillRect(QRect(0, 0, 150, size.height()), faixa);
    painter.setPen(navy);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height. For a window of 479 x 208 it is therefore drawn as 478 x 207, or the right and
    // bottom edges would be cut off.
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    return pixmap;
}

} // namespace

// Members are initialised in the order the class declares them: PopupMenu1 needs Memo1, and the
// two actions need PopupMenu1. Image1 is created first, so its backdrop lies beneath the other
// widgets.
TF_Erro::TF_Erro(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), Image1(new QLabel(this)), Image2(new QLabel(this)),
      Memo1(new QPlainTextEdit(this)), SpeedButton1(new ui::FlatButton(QStringLiteral("&OK"), QString(), this)),
      PopupMenu1(new ui::PopupMenu(Memo1)),
      Copiarinformaestcnicas1(PopupMenu1->addItem(QStringLiteral("Copiarinformaestcnicas1"),
                                                  QStringLiteral("Copiar informações técnicas"))),
      Fechar1(PopupMenu1->addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"))) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    // The children are placed by fixed coordinates, so the window must not change size.
    setFixedSize(479, 208);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(fundo(size()));
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    // Read-only text still has to be selectable, by keyboard as well, so that part of a message
    // can be copied.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette text = Memo1->palette();
    text.setColor(QPalette::Base, Qt::white);
    text.setColor(QPalette::Text, navy);
    Memo1->setPalette(text);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Enter on either key of the keyboard closes the dialog while the message has the focus.
    Fechar1->setShortcuts(ui::enterKeys());

    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFixedSize(100, 25);
    SpeedButton1->move(270, 169);
    SpeedButton1->setCursor(Qt::PointingHandCursor);

    ui::connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, &TF_Erro::SpeedButton1Click);
    ui::connectGuarded(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    ui::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
}

TF_Erro::~TF_Erro() {
    // Freed without LibExit (the library unloaded early): nobody may reach the dead dialog.
    if (F_Erro == this)
        F_Erro = nullptr;
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
    const QString mensagem = QString::fromUtf8(E.what());
    // The search is case-sensitive and accepts the mark anywhere in the text. A marked message
    // returns below and never asks the server for a wording.
    if (mensagem.contains(QLatin1String("CTB_ONLINE"))) {
        try {
            ProcessaInconsistenciaContabil();
        } catch (const std::exception& falha) {
            MostraFalha(mensagem, QStringLiteral("As inconsistências contábeis não puderam ser processadas: ") +
                                      QString::fromUtf8(falha.what()));
        }
        return;
    }
    try {
        MostraMensagem(mensagem);
    } catch (const std::exception& falha) {
        MostraFalha(mensagem,
                    QStringLiteral("A mensagem do servidor não pôde ser obtida: ") + QString::fromUtf8(falha.what()));
    }
}

void TF_Erro::MostraMensagem(const QString& mensagem) {
    sMensagemTecnica = mensagem;
    {
        // A unit of work of its own: after a lost connection the wording comes from the server found again.
        const db::WorkUnit unit;
        // Declared after the unit of work and so destroyed before it. The unique_ptr deletes the
        // query at the end of the block, although the dialog is its parent.
        const auto query = std::make_unique<db::Query>(this);
        query->setDatabaseName(alias);
        query->sql().setText(QStringLiteral("select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        // The message travels as a parameter, so quotes in it cannot disturb the statement.
        query->paramByName(QStringLiteral("1")).setAsString(mensagem);
        query->open();
        Memo1->setPlainText(query->fieldByName(QStringLiteral("mensagem")).asString());
    }
    // Outside the inner block: query and unit of work have ended before the dialog waits for the
    // user.
    Mostra();
}

void TF_Erro::ProcessaInconsistenciaContabil() {
    // Recording, listing and clearing rely on one session throughout.
    const db::WorkUnit unit;
    // If recording fails, the exception leaves at once and neither listing nor clearing runs.
    executaBloco(gravaInconsistencia);
    // Stays null while the listing succeeds; the later steps test it to decide which failure to
    // report.
    std::exception_ptr falhaListagem;
    try {
        MostraInconsistencias();
    } catch (...) {
        falhaListagem = std::current_exception();
    }
    // The table is cleared whatever the listing did; a failure of the listing goes on afterwards.
    try {
        executaBloco(zeraInconsistencia);
    } catch (const std::exception& falhaLimpeza) {
        // With a good listing the clearing's own exception goes on unchanged. If both failed,
        // their texts are joined, the listing's first and the clearing's on the next line, as only
        // one exception can leave.
        if (!falhaListagem)
            throw;
        throw std::runtime_error(
            (textoDe(falhaListagem) + QLatin1Char('\n') + QString::fromUtf8(falhaLimpeza.what())).toStdString());
    }
    if (falhaListagem)
        std::rethrow_exception(falhaListagem);
}

void TF_Erro::MostraInconsistencias() {
    // The listing belongs to this dialog's parent, because the dialog itself is not shown on this
    // path. The unique_ptr destroys it on return, and the global QPointer then becomes null by
    // itself.
    const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> listagem(
        new TF_ProcessarContabilizacaoInconsistencia(parentWidget()));
    F_ProcessarContabilizacaoInconsistencia = listagem.get();
    db::Query& query = *listagem->Q_Inconsistencia;
    // The listing's constructor has already opened the query; closing and opening reads the rows
    // anew and makes the grid reload.
    query.close();
    query.open();
    // Nothing recorded means no window; the caller still clears the table.
    if (query.isEmpty())
        return;
    // Must be set before the modal call, which returns only after the window has closed.
    listagem->setProperty("headlessText", listagem->rowsAsText());
    ui::showModal(*listagem);
}

void TF_Erro::MostraFalha(const QString& mensagem, const QString& falha) {
    sMensagemTecnica = mensagem;
    Memo1->setPlainText(mensagem + QStringLiteral("\n\n") + falha);
    Mostra();
}

void TF_Erro::Mostra() {
    setProperty("headlessText", Memo1->toPlainText());
    // The server's wording may hide what failed (a lost connection reads as a sentence); whoever
    // answers without a person tells a passing outage from the report's own error by the raw text.
    setProperty("technicalText", sMensagemTecnica);
    // Both centres are relative to their own rectangle. On an available area of 1920 x 1040 at the
    // origin, (959, 519) minus (239, 103) puts the corner at (720, 416).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The closing shortcut works from the message, so the focus starts there.
    Memo1->setFocus();
    ui::showModal(*this);
}

void TF_Erro::SpeedButton1Click() {
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    const QString crlf = QStringLiteral("\r\n");
    // The memo's text as it holds it (no blank folding), each line followed by CR LF.
    QString exibida;
    // The raw text separates paragraphs with a Unicode paragraph separator, not a line feed, so
    // the split uses that character. An empty memo is skipped, since splitting it would still give
    // one empty line.
    const QString memo = Memo1->document()->toRawText();
    if (!memo.isEmpty())
        for (const QString& linha : memo.split(QChar::ParagraphSeparator))
            exibida += linha + crlf;
    // Every entry gets CR LF below, and exibida already ends with one. A message "A" is therefore
    // followed by two blank lines, one from its own ending and one from the empty entry, before
    // the second title.
    const QStringList lista{QStringLiteral("****** Mensagem Exibida ******"), exibida, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString texto;
    for (const QString& entrada : lista)
        texto += entrada + crlf;
    QGuiApplication::clipboard()->setText(texto);
}

void TF_Erro::keyPressEvent(QKeyEvent* event) {
    // Not QDialog's: the dialog has no Esc key, and Enter closes it only through "Fechar".
    QWidget::keyPressEvent(event);
}
