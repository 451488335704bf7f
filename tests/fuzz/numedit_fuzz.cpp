// A numeric edit driven by any sequence of typed keys, caret moves, selections, pastes and value,
// text and decimals changes never crashes and keeps its promises: a value written reads back as
// that value rounded to the decimals, and while the text came only from typing and from written
// values it holds at most one decimal separator and no more decimals than the field allows, and
// its value survives the round trip through the field's own plain format.
//
// Input: a script of one-byte operations, some followed by their argument bytes.

#include "FuzzCheck.h"

#include "db/FormatSettings.h"
#include "forms/NumEdit.h"
#include "forms/NumberText.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <array>
#include <cmath>
#include <cstring>

namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const std::array<Key, 24> keys{{
    {Qt::Key_0, Qt::NoModifier},         {Qt::Key_1, Qt::NoModifier},        {Qt::Key_5, Qt::NoModifier},
    {Qt::Key_9, Qt::NoModifier},         {Qt::Key_Comma, Qt::NoModifier},    {Qt::Key_Period, Qt::NoModifier},
    {Qt::Key_Minus, Qt::NoModifier},     {Qt::Key_A, Qt::NoModifier},        {Qt::Key_Space, Qt::NoModifier},
    {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},   {Qt::Key_Left, Qt::NoModifier},
    {Qt::Key_Right, Qt::NoModifier},     {Qt::Key_Home, Qt::NoModifier},     {Qt::Key_End, Qt::NoModifier},
    {Qt::Key_Left, Qt::ShiftModifier},   {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Home, Qt::ShiftModifier},
    {Qt::Key_End, Qt::ShiftModifier},    {Qt::Key_C, Qt::ControlModifier},   {Qt::Key_X, Qt::ControlModifier},
    {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Return, Qt::NoModifier},   {Qt::Key_Minus, Qt::KeypadModifier},
}};

TNumEdit& field() {
    static int argc = 1;
    static char name[] = "numedit_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static TNumEdit* edit = [] {
        auto* created = new TNumEdit;
        created->show();
        created->activateWindow();
        created->setFocus();
        QApplication::processEvents();
        return created;
    }();
    Q_UNUSED(application);
    return *edit;
}

// Reads bytes of the script; past the end it reads zeros.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    QString text() {
        const std::size_t length = qMin<std::size_t>(byte(), size_ - qMin(at_, size_));
        const QString read = fuzz::text(data_ + at_, length);
        at_ += length;
        return read;
    }
    long double number() {
        double value = 0;
        std::uint8_t bytes[sizeof value];
        for (std::uint8_t& b : bytes)
            b = byte();
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void checkValueWritten(const TNumEdit& edit, long double written) {
    const long double halfStep = 0.5L * std::pow(10.0L, -static_cast<long double>(edit.Decimals()));
    const long double error = std::fabs(edit.Value() - written);
    fuzz::check(error <= halfStep * 1.000001L + std::fabs(written) * 1e-17L,
                "a value written reads back rounded to the decimals",
                QStringLiteral("%1 written, text %2").arg(double(written)).arg(edit.text()));
}

void checkTypedText(const TNumEdit& edit) {
    const QChar separator = db::formatSettings().decimalSeparator;
    const QString text = edit.text();
    const qsizetype at = text.indexOf(separator);
    fuzz::check(text.count(separator) <= (edit.Decimals() > 0 ? 1 : 0), "at most one separator, none without decimals",
                text);
    fuzz::check(at < 0 || text.size() - at - 1 <= edit.Decimals(), "no more decimals than the field allows", text);
    const long double value = edit.Value();
    fuzz::check(std::isfinite(value), "a typed text has a finite value", text);
    fuzz::check(parseNumberText(formatNumberText(value, edit.Decimals(), separator), separator) == value,
                "the value survives its plain format", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TNumEdit& edit = field();
    Script script(data, qMin<std::size_t>(size, 512));
    edit.setDecimals(2);
    edit.setValue(0);
    bool typedOnly = true; // the text came only from typed keys and written values
    while (!script.atEnd()) {
        const std::uint8_t operation = script.byte();
        switch (operation % 8) {
        case 0:
        case 1:
        case 2: {
            const Key& key = keys[script.byte() % keys.size()];
            QTest::keyClick(&edit, key.key, key.modifiers);
            break;
        }
        case 3: {
            const char16_t code = char16_t(script.byte() | script.byte() << 8);
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(QChar(code)), Qt::NoModifier);
            break;
        }
        case 4: {
            const long double value = script.number();
            if (!std::isfinite(value))
                break;
            edit.setValue(value);
            checkValueWritten(edit, value);
            typedOnly = true;
            break;
        }
        case 5:
            edit.setDecimals(script.byte());
            typedOnly = true;
            break;
        case 6:
            edit.setText(script.text());
            typedOnly = false;
            break;
        case 7:
            QApplication::clipboard()->setText(script.text());
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            typedOnly = false;
            break;
        }
        if (typedOnly)
            checkTypedText(edit);
    }
    return 0;
}
