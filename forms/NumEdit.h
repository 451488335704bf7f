#pragma once
// A single-line edit for numbers. The value lives only in the text: typing is filtered so that only
// a well-formed number can come out, the number of decimals is limited, the minus key toggles the
// sign, and while the field does not have the focus it shows its value formatted (grouped in
// thousands if wanted) without touching the text. Leaving the field tests the value against
// MinValue..MaxValue (no test while both are 0) and keeps the user in the field when it is outside.
// The text never scrolls: typing stops when the field is full.

#include <QLineEdit>

#include <functional>

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class TAlignment { Left, Right, Center };

    explicit TNumEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void setAlignment(TAlignment alignment);
    int Decimals() const { return FDecimals; }
    void setDecimals(quint8 decimals);
    long double MaxValue() const { return FMaxValue; }
    void setMaxValue(long double value) { FMaxValue = value; }
    long double MinValue() const { return FMinValue; }
    void setMinValue(long double value) { FMinValue = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);
    long double Value() const;
    void setValue(long double value);

    // Sees every typed character before the filter; may change it or clear it (set it to 0).
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;

    // The value as the field shows it while it does not have the focus.
    QString formattedText() const;

signals:
    // A value outside the range was left. Without a receiver the field beeps instead.
    void OnOutOfRange(QObject* Sender);
    void OnEnter(QObject* Sender);
    // The field was left with a value in range.
    void OnExit(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void KeyPress(QKeyEvent& event);
    QChar filterKey(QChar key);
    void typeKey(QChar key, QKeyEvent& event);
    void DoEnter();
    void DoExit(QFocusEvent* event);
    bool inRange() const;
    bool allSelected() const;
    int caret() const;
    bool fits(const QString& text) const;
    QRect textArea() const;
    QString plainText(long double value) const;
    void selectAllIfFocused();

    TAlignment FAlignment = TAlignment::Right;
    quint8 FDecimals = 2;
    long double FMaxValue = 0;
    long double FMinValue = 0;
    bool FShowSeparator = true;
    bool selectOnMousePress_ = false;
    bool entered_ = false; // between an entry and an exit that passed the range check
};
