/*
 * Shows the session text in a small window and opens the report from its menu. Both report entries
 * lead to openReport and differ only in the modal flag passed to the module. The window keeps just
 * a reference to the module, which must outlive it.
 */
#include "app/host/HostWindow.h"

#include "ui/MessageHub.h"

#include <QLabel>
#include <QMenuBar>

HostWindow::HostWindow(LoadedModule& module, const QString& sessionText) : module_(module) {
    setWindowTitle(QStringLiteral("Orvex ERP"));
    resize(640, 200);
    auto* label = new QLabel(sessionText, this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    reports->addAction(QStringLiteral("R207- Rastreabilidade Saldo Estoque"), this, [this] { openReport(true); });
    reports->addAction(QStringLiteral("R207- Rastreabilidade Saldo Estoque (não modal)"), this,
                       [this] { openReport(false); });
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->addAction(QStringLiteral("&Sair"), this, &QWidget::close);
}

void HostWindow::openReport(bool modal) {
    // The module catches nothing in its entry points; the host owns what they let through.
    try {
        module_.Ex_F_RRelatorioSaldoEstoqueV2(0, modal ? 1 : 0);
    } catch (const std::exception& error) {
        // Shown here, because an exception must not leave a slot into Qt's event loop.
        ui::error(QString::fromUtf8(error.what()));
    }
}
