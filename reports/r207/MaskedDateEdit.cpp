#include "reports/r207/MaskedDateEdit.h"

#include "db/FormatSettings.h"

MaskedDateEdit::MaskedDateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    connect(this, &QLineEdit::textChanged, this, &MaskedDateEdit::textEdited);
}

void MaskedDateEdit::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(db::formatSettings().shortDatePattern) : QString());
    date_ = date.isValid() ? date : QDate();
}

bool MaskedDateEdit::isEmpty() const {
    // The mask leaves its separators in an empty edit's text.
    for (const QChar c : text())
        if (c.isDigit())
            return false;
    return true;
}

QString MaskedDateEdit::dateText() const {
    return date_.isValid() ? date_.toString(db::formatSettings().shortDatePattern) : QString();
}

void MaskedDateEdit::textEdited() {
    if (isEmpty()) {
        date_ = QDate();
        return;
    }
    const QDate typed = QDate::fromString(text(), db::formatSettings().shortDatePattern);
    if (typed.isValid())
        date_ = typed;
}

void MaskedDateEdit::focusOutEvent(QFocusEvent* event) {
    // A half-typed or impossible date is not kept: the edit goes back to the date it last held.
    const bool showsDate =
        isEmpty() ? !date_.isValid()
                  : date_.isValid() && QDate::fromString(text(), db::formatSettings().shortDatePattern) == date_;
    if (!showsDate)
        setDate(date_);
    QLineEdit::focusOutEvent(event);
}
