/*
 * Shows a report in a modal window and drives the viewer from the page field. The field's first
 * entry in a showing starts the generation, and its key presses scroll the viewer or turn its
 * pages. The viewer answers by signals: a page change sets the field's number, a status change the
 * label at the bottom. Execute hands over the report before showing the window, because the
 * field's entry asks the viewer for it. Executed and enteredThisShowing_ keep that entry from
 * generating twice, and FormShow clears them.
 */
#include "output/U_Preview.h"

#include "db/StatementProgress.h"
#include "forms/NumEdit.h"
#include "report/Report.h"
#include "report/ReportViewer.h"
#include "ui/ActionProgress.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"
#include "ui/PopupMenu.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

QPointer<TF_Preview> F_Preview;

void ExecutePreview(QWidget* owner, report::Report* report) {
    // deleteLater leaves the deletion to the event loop instead of doing it inside this call.
    // F_Preview can therefore still point to the window for a moment after the return; as a
    // QPointer it turns null with the deletion.
    const auto release = [](TF_Preview* window) { window->deleteLater(); };
    const std::unique_ptr<TF_Preview, decltype(release)> window(new TF_Preview(owner), release);
    F_Preview = window.get();
    window->Execute(report);
}

namespace {

const QColor navy(0, 0, 128);

QLabel* groupTitle(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, navy);
    label->setPalette(palette);
    label->move(4, 2);
    return label;
}

QFrame* loweredPanel(const QString& objectName, QWidget* parent, QSize size) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedSize(size);
    return panel;
}

QToolButton* speedButton(const QString& objectName, const QString& hint, QStyle::StandardPixmap image, QWidget* parent,
                         int left) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    // Keeps the keyboard with the page field, for clicks as well as for Tab: using a page button
    // does not count as leaving the field and so does not run NumEdit1Exit.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(image));
    button->setGeometry(left, 20, 25, 25);
    return button;
}

ui::FlatButton* toolButton(const QString& objectName, const QString& caption, const QString& hint, const QIcon& image,
                           QWidget* parent) {
    auto* button = new ui::FlatButton(caption, hint, parent);
    button->setObjectName(objectName);
    button->setIcon(image);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(65, 50);
    return button;
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QString::fromUtf8("Visualização"));
    resize(979, 692);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // Keys belong to the page field, which drives the viewer; the viewer itself never takes the focus.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    // The same zoom as the first item of the list. FormShow selects that item without applying it,
    // so a change to the first item or to this setting has to be made in both places.
    ppViewer1->setZoomSetting(report::zsPageWidth);
    layout->addWidget(ppViewer1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    // Tall enough for the status font's descenders.
    Panel1->setFixedHeight(std::max(15, QFontMetrics(statusFont).height() + 1));
    QPalette statusPalette = L_Status->palette();
    statusPalette.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(statusPalette);
    statusLayout->addWidget(L_Status);
    layout->addWidget(Panel1);

    // connectHandlers uses the tool bar's controls, the viewer and the menu items, so it comes
    // after all of them exist. Values set while building, such as the 1 in the page field, thus
    // reach no handler.
    buildPopupMenu();
    connectHandlers();
    // The page field opens the window with the focus: its first entry generates the report.
    NumEdit1->setFocus();
}

QFrame* TF_Preview::buildToolBar() {
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The height is the sum of what the column holds: 2 for the top margin, 50 for the buttons, 1
    // of spacing and 2 for the edge line make 55. Taller buttons need a larger number here.
    ToolBar1->setFixedHeight(55);
    auto* column = new QVBoxLayout(ToolBar1);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(1);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    column->addLayout(bar, 1);
    // The bar's bottom edge: a shadow line over a light one.
    auto* edge = new QFrame(ToolBar1);
    edge->setObjectName(QStringLiteral("ToolBar1Edge"));
    edge->setFrameShape(QFrame::HLine);
    edge->setFrameShadow(QFrame::Sunken);
    edge->setFixedHeight(2);
    column->addWidget(edge);

    B_Sair = toolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                        style()->standardIcon(QStyle::SP_DialogCloseButton), ToolBar1);
    // Takes the print icon of the desktop's theme, and the style's plain file icon where the theme
    // has none.
    B_Imprime = toolButton(
        QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QString::fromUtf8("Imprimir o relatório"),
        QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)), ToolBar1);
    ToolButton7 = new QWidget(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFixedWidth(8);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel2 = buildPagingGroup(Panel4);
    Panel2->move(0, 0);
    Panel3 = buildZoomGroup(Panel4);
    Panel3->move(Panel2->width() + 4, 0);
    // QRect::right() is the last pixel inside, hence the + 1. With Panel2 160 wide and Panel3 138
    // wide, Panel3 starts at 164, right() is 301 and the groups need 302, so the minimum of 543
    // applies.
    Panel4->setFixedSize(std::max(543, Panel3->geometry().right() + 1), 50);

    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addWidget(ToolButton7);
    bar->addWidget(Panel4);
    bar->addStretch(1);
    return ToolBar1;
}

QFrame* TF_Preview::buildPagingGroup(QWidget* parent) {
    QFont pageFont = parent->font();
    pageFont.setBold(true);
    pageFont.setPointSize(10);
    // The page field does not scroll: it is wide enough for five-digit page numbers and their separator.
    const int fieldWidth = std::max(34, QFontMetrics(pageFont).horizontalAdvance(QStringLiteral("99.999")) + 14);
    // Everything to the right of the field is placed from here, so the buttons move along when the
    // font needs a wider field. For the least width of 34 this is 98: the buttons stand at 98 and
    // 125, the last one ends at 150, and the panel is 155 wide.
    const int afterField = 61 + fieldWidth + 3;

    QFrame* panel = loweredPanel(QStringLiteral("Panel2"), parent, QSize(afterField + 57, 49));
    Label2 = groupTitle(QStringLiteral("Label2"), QString::fromUtf8("Paginação"), panel);
    SpeedButton3 = speedButton(QStringLiteral("SpeedButton3"), QString::fromUtf8("Primeira página"),
                               QStyle::SP_MediaSkipBackward, panel, 7);
    SpeedButton4 = speedButton(QStringLiteral("SpeedButton4"), QString::fromUtf8("Página anterior"),
                               QStyle::SP_ArrowLeft, panel, 34);

    NumEdit1 = new TNumEdit(panel);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QString::fromUtf8("Ir para a página ..."));
    NumEdit1->setAlignment(TNumEdit::TAlignment::Center);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFont(pageFont);
    NumEdit1->setGeometry(61, 21, fieldWidth, 24);
    // A right click on the field opens the window's menu, not the field's own edit menu.
    NumEdit1->setContextMenuPolicy(Qt::NoContextMenu);

    SpeedButton5 = speedButton(QStringLiteral("SpeedButton5"), QString::fromUtf8("Próxima página"),
                               QStyle::SP_ArrowRight, panel, afterField);
    SpeedButton6 = speedButton(QStringLiteral("SpeedButton6"), QString::fromUtf8("Última página"),
                               QStyle::SP_MediaSkipForward, panel, afterField + 27);
    return panel;
}

QFrame* TF_Preview::buildZoomGroup(QWidget* parent) {
    QFrame* panel = loweredPanel(QStringLiteral("Panel3"), parent, QSize(138, 49));
    Label3 = groupTitle(QStringLiteral("Label3"), QStringLiteral("Zoom"), panel);
    AdrockComboBox1 = new QComboBox(panel);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // AdrockComboBox1Change compares these texts. One of the three named items changed only here
    // would fall into its percentage branch, where toInt gives 0 for a text that is not a number.
    AdrockComboBox1->addItems({QString::fromUtf8("Largura da Página"), QString::fromUtf8("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    // Wide enough for its longest item.
    AdrockComboBox1->setGeometry(7, 20, std::max(124, AdrockComboBox1->sizeHint().width()), 24);
    // For the least list width of 124, right() is 7 + 124 - 1 = 130 and the panel becomes 138
    // wide, which leaves 7 pixels free on the right as on the left.
    panel->setFixedWidth(AdrockComboBox1->geometry().right() + 8);
    return panel;
}

void TF_Preview::buildPopupMenu() {
    PopupMenu1 = new ui::PopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 =
        PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = PopupMenu1->addItem(QStringLiteral("Irparapgina1"), QString::fromUtf8("Ir para página ..."),
                                       QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
}

void TF_Preview::connectHandlers() {
    // The focus entry is watched here rather than through the field's own enter event, which
    // leaves out an entry that comes with the window's activation: possibly the very one that opens it.
    NumEdit1->installEventFilter(this);
    ui::connectGuarded(NumEdit1, &TNumEdit::OnExit, this, &TF_Preview::NumEdit1Exit);
    ui::connectGuarded(ppViewer1, &report::ReportViewer::pageChange, this, &TF_Preview::ppViewer1PageChange);
    ui::connectGuarded(ppViewer1, &report::ReportViewer::statusChange, this, &TF_Preview::ppViewer1StatusChange);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TF_Preview::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TF_Preview::SpeedButton4Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &TF_Preview::SpeedButton5Click);
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TF_Preview::SpeedButton6Click);
    // Only a choice made by the user changes the zoom; selecting the first item on show does not.
    ui::connectGuarded(AdrockComboBox1, &QComboBox::activated, this, &TF_Preview::AdrockComboBox1Change);
    ui::connectGuarded(B_Imprime, &QToolButton::clicked, this, &TF_Preview::B_ImprimeClick);
    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, &TF_Preview::B_SairClick);
    ui::connectGuarded(Imprime1, &QAction::triggered, this, &TF_Preview::Imprime1Click);
    ui::connectGuarded(Irparapgina1, &QAction::triggered, this, &TF_Preview::Irparapgina1Click);
    ui::connectGuarded(Zoom1, &QAction::triggered, this, &TF_Preview::Zoom1Click);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_Preview::Sair1Click);
}

void TF_Preview::Execute(report::Report* Report) {
    // Has to come before showModal: once the window is up, the focus entering the page field makes
    // NumEdit1Enter call report() on the viewer.
    ppViewer1->setReport(Report);
    // Adds the maximised flag and keeps the rest of the state. The size given in the constructor
    // is the one the window has when it is restored.
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::showModal(*this);
}

void TF_Preview::hideEvent(QHideEvent* event) {
    // Leaving the window, by Sair, Esc or the window's own close, ends a generation still running;
    // a window minimised (the window system hides it) goes on generating.
    if (!event->spontaneous())
        ppViewer1->stopGeneration();
    QDialog::hideEvent(event);
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::guarded([this] { FormShow(); });
}

void TF_Preview::FormShow() {
    // With both flags cleared, the next focus entry into the page field generates the report,
    // whatever the reason for that focus.
    Executed = false;
    enteredThisShowing_ = false;
    AdrockComboBox1->setCurrentIndex(0);
}

bool TF_Preview::isMenuShortcut(const QKeyEvent& key) const {
    // Joins the key and its modifiers into a one-step sequence, so a press of G with Ctrl compares
    // equal to the shortcut of Irparapgina1.
    const QKeySequence pressed(key.keyCombination());
    // The list is written by hand. A new menu item with a shortcut belongs here too, or the page
    // field may keep that key for itself.
    for (const QAction* item : {Imprime1, Irparapgina1, Zoom1, Sair1})
        if (item->shortcut() == pressed)
            return true;
    return false;
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched != NumEdit1)
        return QDialog::eventFilter(watched, event);
    // Only a menu shortcut's override is swallowed. The focus and key cases do their work and then
    // break, so the event still goes on to the field.
    switch (event->type()) {
    case QEvent::FocusIn: {
        // The window getting the focus back (from another window or a popup) is no entry into the
        // field, except for the first one of a showing, which may come that way.
        const Qt::FocusReason reason = static_cast<QFocusEvent&>(*event).reason();
        // Once the first entry is over, coming back from another program or a closed popup is
        // skipped, while Tab, a click or a setFocus call with another reason still counts as an
        // entry.
        const bool windowSwitch = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (!enteredThisShowing_ || !windowSwitch) {
            // Set before NumEdit1Enter, not after it. If the generation fails and shows a message,
            // closing that box returns the focus with a window-switch reason; with the flag still
            // false this would pass for the first entry and start the failing report again.
            enteredThisShowing_ = true;
            ui::guarded([this] { NumEdit1Enter(); });
        }
        break;
    }
    case QEvent::ShortcutOverride:
        // The field would keep Ctrl+Z for its own undo; the menu's shortcuts come first in this window.
        if (isMenuShortcut(static_cast<QKeyEvent&>(*event))) {
            // An ignored ShortcutOverride tells Qt that the focused widget does not claim the key,
            // so the key goes on to the shortcuts. Returning true keeps the event from the field,
            // which could otherwise accept it.
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const auto& key = static_cast<QKeyEvent&>(*event);
        ui::guarded([&] { NumEdit1KeyDown(key.key(), key.modifiers()); });
        break; // the field still receives the key
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::NumEdit1Enter() {
    // Once there are pages, a further entry only brings the keyboard back and leaves the pages
    // alone.
    if (Executed)
        return;
    // The viewer lays out page 1 at once and the rest between the window's own events. A report that
    // failed to start is generated again at the next entry.
    ppViewer1->report()->printToDevices();
    // Judged by the pages laid out, not by the call having returned: a run that ends without a
    // page leaves the flag false.
    Executed = ppViewer1->pageCount() > 0;
}

void TF_Preview::NumEdit1Exit() {
    // The format 'f' with no decimals writes plain digits. The default format would turn 1000000
    // into "1e+06", which toInt does not read. A number too large for an int gives 0, and gotoPage
    // gets that 0.
    const QString typed = QString::number(double(NumEdit1->Value()), 'f', 0);
    ppViewer1->gotoPage(typed.toInt());
}

void TF_Preview::NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift) {
    report::ScrollBox& box = ppViewer1->scrollBox();
    const int position = box.position(Qt::Vertical);
    const int increment = box.increment(Qt::Vertical);
    // A function and not a value, because turning the page may change the range. A range of 1400
    // with a client height of 600 puts the lowest position at 800.
    const auto bottom = [&box] { return box.range(Qt::Vertical) - box.clientHeight(); };
    // Drops flags such as Qt::KeypadModifier. Without this, Ctrl+Home on the numeric keypad would
    // not compare equal to Ctrl alone.
    const Qt::KeyboardModifiers held =
        Shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrlAlone = held == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Does what leaving the field does, but the focus stays, so another number can be typed at
        // once.
        NumEdit1Exit();
        break;
    case Qt::Key_PageDown:
        // At the lower end of the page the key turns to the next one and starts at its top.
        // Elsewhere it scrolls ten increments: from 300 with an increment of 8 to 380.
        if (position == bottom()) {
            ppViewer1->nextPage();
            box.setPosition(Qt::Vertical, 0);
        } else {
            box.setPosition(Qt::Vertical, position + 10 * increment);
        }
        break;
    case Qt::Key_PageUp:
        // The mirror of PageDown: from the top of a page it goes to the lower end of the one
        // before, so reading backwards continues without a jump. bottom() is asked after priorPage
        // and so measures the page now in the viewer.
        if (position == 0) {
            ppViewer1->priorPage();
            box.setPosition(Qt::Vertical, bottom());
        } else {
            box.setPosition(Qt::Vertical, position - 10 * increment);
        }
        break;
    case Qt::Key_Home:
        // Ctrl with no other modifier jumps to the first page. Home alone, or Ctrl+Shift+Home,
        // only scrolls to the top of the present page; End follows the same rule.
        if (ctrlAlone)
            ppViewer1->firstPage();
        else
            box.setPosition(Qt::Vertical, 0);
        break;
    case Qt::Key_End:
        if (ctrlAlone)
            ppViewer1->lastPage();
        else
            box.setPosition(Qt::Vertical, bottom());
        break;
    case Qt::Key_Down:
        box.setPosition(Qt::Vertical, position + increment);
        break;
    case Qt::Key_Up:
        box.setPosition(Qt::Vertical, position - increment);
        break;
    case Qt::Key_Right:
        box.setPosition(Qt::Horizontal, box.position(Qt::Horizontal) + box.increment(Qt::Horizontal));
        break;
    case Qt::Key_Left:
        box.setPosition(Qt::Horizontal, box.position(Qt::Horizontal) - box.increment(Qt::Horizontal));
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange() {
    // The number comes from the viewer and replaces whatever was typed, so the field shows the
    // page the viewer reports as its own.
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange() {
    L_Status->setText(ppViewer1->status());
    // A print's generation runs without returning to the event loop, so the status is painted as it
    // goes; a few times a second is enough to follow it and keeps the painting out of its time.
    if (L_Status->isVisible() && (!statusPainted_.isValid() || statusPainted_.hasExpired(statusPaintInterval))) {
        // repaint() paints at once, while the update that setText asks for waits for the event
        // loop.
        L_Status->repaint();
        // Restarted after the painting, so the interval counts from its end. A status arriving
        // sooner is already in the label and appears with a later paint. The first status finds
        // the timer invalid and is painted without waiting.
        statusPainted_.start();
    }
}

void TF_Preview::SpeedButton3Click() {
    // The page buttons and keys do not touch the page field; it follows through the viewer's
    // pageChange signal.
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click() {
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click() {
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click() {
    ppViewer1->lastPage();
}

void TF_Preview::AdrockComboBox1Change() {
    const QString item = AdrockComboBox1->currentText();
    if (item == QString::fromUtf8("Largura da Página")) {
        ppViewer1->setZoomSetting(report::zsPageWidth);
    } else if (item == QString::fromUtf8("Página Inteira")) {
        ppViewer1->setZoomSetting(report::zsWholePage);
    } else if (item == QStringLiteral("Tamanho Normal")) {
        ppViewer1->setZoomPercentage(100);
    } else {
        // remove() changes the string it is called on, so it works on a copy of the const item:
        // "75%" becomes "75" and then 75.
        ppViewer1->setZoomPercentage(QString(item).remove(QLatin1Char('%')).toInt());
    }
    // Gives the keyboard back to the page field, so the arrow and page keys move the report again.
    // The event filter takes this for an entry, but NumEdit1Enter does nothing once the report has
    // pages.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_ImprimeClick() {
    // While the pages go to the printer the window answers and its box offers "Cancelar"; Esc, the
    // box or closing the window stops the print before anything is printed.
    const QPointer<TF_Preview> self(this);
    // The progress object lives as long as this handler, so its box covers the whole print and is
    // gone before a queued close is carried out.
    ui::ActionProgress progress(
        this, {windowTitle(), QString::fromUtf8("Imprimindo o relatório... Aguarde."), QStringLiteral("Cancelar")});
    // Destroyed before progress, which it still has to ask, and run on every way out, the abort
    // below included. The close is queued so that the window does not close while this handler is
    // still on the stack.
    const auto closeIfAsked = qScopeGuard([&self, &progress] {
        if (self && progress.closeRequested())
            QMetaObject::invokeMethod(self, &QWidget::close, Qt::QueuedConnection);
    });
    try {
        // Only a cancellation becomes a quiet end. Any other failure of the print leaves this
        // method as the exception it is.
        ppViewer1->print();
    } catch (const db::StatementCancelled&) {
        ui::abort();
    }
}

void TF_Preview::B_SairClick() {
    close();
}

void TF_Preview::Imprime1Click() {
    // Goes through the button, so menu and button share one path; click() does nothing while the
    // button is disabled.
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click() {
    // This reason is not one of the window switches the event filter skips, so the call counts as
    // an entry and can start a report that has no pages yet.
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Zoom1Click() {
    // Moving to the zoom list takes the focus out of the page field, whose exit handler then goes
    // to the page typed there.
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click() {
    // Ends in close(), and the hide event that follows stops a generation still running.
    B_Sair->click();
}
