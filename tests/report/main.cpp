#include "db/FormatSettings.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Expected texts are written with these separators, whatever the machine's locale.
    db::formatSettings().decimalSeparator = QLatin1Char('.');
    db::formatSettings().thousandSeparator = QLatin1Char(',');
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
