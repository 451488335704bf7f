#pragma once
// The form's date edit: a date typed over the mask "dd/mm/yyyy", or nothing at all. Text that is
// not a date when the user leaves the edit gives way to the last date it held (or to the empty
// edit), so date() always answers the date the edit shows once the focus has moved on.

#include <QDate>
#include <QLineEdit>

class MaskedDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedDateEdit(QWidget* parent = nullptr);

    // The date shown; null when the edit is empty. While the user is still typing an incomplete or
    // impossible date, the last date the edit held.
    QDate date() const { return date_; }
    // A null date empties the edit.
    void setDate(const QDate& date);
    bool isEmpty() const;
    // The text as the edit shows it once left: "dd/mm/yyyy", or an empty text.
    QString dateText() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textEdited();

    QDate date_;
};
