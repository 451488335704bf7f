#pragma once
// The form's date edit: a date typed over the mask "dd/mm/yyyy", or nothing at all. What the user
// typed is never exchanged for another date: an impossible or half-typed date is named to the user
// when they leave the edit (Tab, Enter, a click) or start an action, and the focus comes back to
// the edit until the date is corrected or emptied.

#include <QDate>
#include <QLineEdit>

class MaskedDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedDateEdit(QWidget* parent = nullptr);

    // The date shown; null when the edit is empty or holds no whole, existing date.
    QDate date() const;
    // A null date empties the edit.
    void setDate(const QDate& date);
    bool isEmpty() const;
    // Empty, or a whole date that exists.
    bool holdsDate() const;
    // The date as the report writes it: "dd/mm/yyyy", or an empty text.
    QString dateText() const;
    // True when the edit holds a date or nothing. Otherwise warns with what was typed, gives the
    // edit the focus back and returns false.
    bool confirmDate();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
