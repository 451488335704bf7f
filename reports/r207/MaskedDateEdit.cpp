#include "reports/r207/MaskedDateEdit.h"

#include "db/FormatSettings.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"

#include <QFocusEvent>
#include <QTimer>

namespace {
const QChar blank = QLatin1Char('_');
}

MaskedDateEdit::MaskedDateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QDate MaskedDateEdit::date() const {
    // text() drops the mask's blanks, so a half-typed date could read as a shorter whole one.
    const QString shown = displayText();
    if (shown.contains(blank))
        return QDate();
    return QDate::fromString(shown, db::formatSettings().shortDatePattern);
}

void MaskedDateEdit::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(db::formatSettings().shortDatePattern) : QString());
}

bool MaskedDateEdit::isEmpty() const {
    // The mask leaves its separators in an empty edit's text.
    for (const QChar c : text())
        if (c.isDigit())
            return false;
    return true;
}

bool MaskedDateEdit::holdsDate() const {
    return isEmpty() || date().isValid();
}

QString MaskedDateEdit::dateText() const {
    const QDate shown = date();
    return shown.isValid() ? shown.toString(db::formatSettings().shortDatePattern) : QString();
}

bool MaskedDateEdit::confirmDate() {
    if (holdsDate())
        return true;
    const QString typed = displayText();
    ui::warning(
        typed.contains(blank)
            ? QString::fromUtf8("Data incompleta: %1. Digite o dia, o mês e o ano (dd/mm/aaaa) ou apague a data.")
                  .arg(typed)
            : QString::fromUtf8("Data inválida: %1. Digite uma data que exista (dd/mm/aaaa) ou apague a data.")
                  .arg(typed));
    setFocus();
    return false;
}

void MaskedDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only the user's own moves are questioned. A box that opens, a window that closes or the form
    // placing the focus itself leave the text for the action's own check.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        break;
    default:
        return;
    }
    if (holdsDate())
        return;
    // The focus is still on its way to the next control; the box waits until it has arrived, so the
    // edit takes it back from there rather than from the middle of the move.
    QTimer::singleShot(0, this, [this] { ui::guarded([this] { confirmDate(); }); });
}
