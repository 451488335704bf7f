#include "forms/NumEdit.h"

#include "db/FormatSettings.h"
#include "forms/NumberText.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"
#include "ui/TypedCharacter.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

// QLineEdit's own horizontal text margin, so the painted value lines up with the typed one.
constexpr int horizontalMargin = 2;

// The field that a failed range check is giving the focus back to. Until it has it, other numeric
// fields that the focus passes through neither enter nor exit: their values were never touched, and
// testing them could throw the focus back and forth.
QPointer<TNumEdit> fieldTakingFocusBack;

bool isWindowSwitch(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

Qt::Alignment qtAlignment(TNumEdit::TAlignment alignment) {
    switch (alignment) {
    case TNumEdit::TAlignment::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::TAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::TAlignment::Right:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(qtAlignment(FAlignment));
}

void TNumEdit::setAlignment(TAlignment alignment) {
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    QLineEdit::setAlignment(qtAlignment(alignment));
    selectAllIfFocused();
}

void TNumEdit::setDecimals(quint8 decimals) {
    const long double value = Value();
    FDecimals = decimals;
    setText(plainText(value));
    selectAllIfFocused();
    update();
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

long double TNumEdit::Value() const {
    return parseNumberText(text(), db::formatSettings().decimalSeparator);
}

void TNumEdit::setValue(long double value) {
    setText(plainText(value));
    selectAllIfFocused();
    update();
}

QString TNumEdit::plainText(long double value) const {
    return formatNumberText(value, FDecimals, db::formatSettings().decimalSeparator);
}

QString TNumEdit::formattedText() const {
    const db::FormatSettings& settings = db::formatSettings();
    return formatNumberText(Value(), FDecimals, settings.decimalSeparator,
                            FShowSeparator ? settings.thousandSeparator : QChar());
}

void TNumEdit::selectAllIfFocused() {
    if (hasFocus())
        selectAll();
}

bool TNumEdit::allSelected() const {
    // An empty text counts as wholly selected.
    return selectedText().size() == text().size();
}

int TNumEdit::caret() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

// ---- typing ----

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    ui::guarded([&] { KeyPress(*event); });
}

void TNumEdit::KeyPress(QKeyEvent& event) {
    QChar key = ui::typedCharacter(event);
    if (key.isNull() || isReadOnly()) {
        // Moving keys and Delete type nothing; a read-only field only copies.
        QLineEdit::keyPressEvent(&event);
        return;
    }
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (key.isNull()) {
        event.accept();
        return;
    }
    const QString textBefore = text();
    const int cursorBefore = cursorPosition();
    key = filterKey(key);
    if (!key.isNull())
        typeKey(key, event);
    if (text().size() > textBefore.size() && !fits(text())) {
        // No scrolling: what does not fit in the field is not taken.
        setText(textBefore);
        setCursorPosition(cursorBefore);
    }
    event.accept();
}

QChar TNumEdit::filterKey(QChar key) {
    const QChar separator = db::formatSettings().decimalSeparator;
    const QChar minus = QLatin1Char('-');
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;
    const char16_t code = key.unicode();
    const bool accepted = code == ui::chars::CtrlC || code == ui::chars::Backspace || code == ui::chars::CtrlV ||
                          code == ui::chars::CtrlX || key == separator || key == minus || isDigit(key);
    const long double value = Value();
    // Nothing may be typed in front of the sign; the separator needs decimals to go in front of.
    if (!accepted || (value < 0 && caret() == 0 && !hasSelectedText() && key != minus) ||
        (key == separator && FDecimals == 0)) {
        ui::beep();
        return {};
    }

    if (key == minus) {
        if (allSelected())
            return key;
        const int position = caret();
        const int lengthBefore = text().size();
        if (value > 0)
            setText(minus + text());
        else if (value < 0)
            setText(text().mid(1));
        setCursorPosition(qMax(0, position + int(text().size()) - lengthBefore));
        return {};
    }

    if (key == separator) {
        if (text().contains(separator) && !allSelected()) {
            setCursorPosition(text().indexOf(separator) + 1);
            return {};
        }
        const int position = caret();
        if (!allSelected() && position + FDecimals < text().size()) {
            // The digits behind the caret become the decimals: keep no more than fit.
            setText(text().left(position + FDecimals));
            setCursorPosition(position);
        }
        return key;
    }

    const int separatorAt = text().indexOf(separator);
    if (isDigit(key) && separatorAt >= 0 && cursorPosition() > separatorAt && !hasSelectedText() &&
        text().size() - separatorAt - 1 >= FDecimals) {
        // The decimals are full: a digit typed among them overwrites, one typed at the end is refused.
        const int position = cursorPosition();
        if (position >= text().size()) {
            ui::beep();
            return {};
        }
        setText(text().left(text().size() - 1));
        setCursorPosition(position);
    }
    return key;
}

void TNumEdit::typeKey(QChar key, QKeyEvent& event) {
    if (key == ui::typedCharacter(event)) {
        QLineEdit::keyPressEvent(&event);
        return;
    }
    // Changed on the way (a point that became the comma): type the new character instead.
    switch (key.unicode()) {
    case ui::chars::CtrlC:
        copy();
        break;
    case ui::chars::CtrlV:
        paste();
        break;
    case ui::chars::CtrlX:
        cut();
        break;
    case ui::chars::Backspace:
        backspace();
        break;
    default:
        insert(QString(key));
        break;
    }
}

QRect TNumEdit::textArea() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
}

bool TNumEdit::fits(const QString& candidate) const {
    const int room = textArea().width() - 2 * horizontalMargin - 1; // one pixel for the caret
    return fontMetrics().horizontalAdvance(candidate) <= room;
}

// ---- focus and mouse ----

void TNumEdit::focusInEvent(QFocusEvent* event) {
    // Coming back from another window is no entry, but the field that has the focus when its window
    // first opens is entered like any other.
    if ((fieldTakingFocusBack && fieldTakingFocusBack != this) || (isWindowSwitch(event->reason()) && entered_)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    fieldTakingFocusBack = nullptr;
    entered_ = true;
    setText(plainText(Value()));
    QLineEdit::focusInEvent(event);
    ui::guarded([this] { DoEnter(); });
    selectAll();
    selectOnMousePress_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::DoEnter() {
    emit OnEnter(this);
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    selectOnMousePress_ = false;
    if (isWindowSwitch(event->reason()) || fieldTakingFocusBack) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    ui::guarded([&] { DoExit(event); });
}

bool TNumEdit::inRange() const {
    if (FMaxValue == 0 && FMinValue == 0)
        return true;
    const long double value = Value();
    return FMinValue <= value && value <= FMaxValue;
}

void TNumEdit::DoExit(QFocusEvent* event) {
    if (inRange()) {
        entered_ = false;
        update();
        QLineEdit::focusOutEvent(event);
        emit OnExit(this);
        return;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange(this);
    else
        ui::beep();
    selectAll();
    // The focus is already on its way to another control; it is called back once that move is over.
    fieldTakingFocusBack = this;
    QTimer::singleShot(0, this, [this] {
        if (fieldTakingFocusBack != this)
            return;
        setFocus(Qt::OtherFocusReason);
        // A field that can no longer take the focus (hidden meanwhile) releases the others.
        if (fieldTakingFocusBack == this)
            fieldTakingFocusBack = nullptr;
    });
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // The click that brought the focus selects everything; later clicks place the caret.
    if (selectOnMousePress_) {
        selectOnMousePress_ = false;
        selectAll();
    }
}

// ---- painting ----

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    const QRect area = textArea();
    painter.setClipRect(area);
    const QString shown = formattedText();
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(shown);
    int x = area.left() + horizontalMargin;
    if (FAlignment == TAlignment::Right)
        x = area.left() + area.width() - width - horizontalMargin - 1;
    else if (FAlignment == TAlignment::Center)
        x = (area.left() + area.left() + area.width() - width) / 2;
    const int y = area.top() + (area.height() - metrics.height() + 1) / 2;
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(x, y + metrics.ascent(), shown);
}
