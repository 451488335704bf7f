// main() for GUI test programs: one QApplication for the whole run, offscreen unless told otherwise.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Printers are the test command's throwaway scheduler's (scripts/cups-scheduler.sh), else none at
    // all: a test that prints must never reach the machine's own queues, default or not.
    const QByteArray scheduler = qgetenv("R207_TEST_CUPS");
    qputenv("CUPS_SERVER", scheduler.isEmpty() ? QByteArray("/nonexistent/r207-tests/cups.sock") : scheduler);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
