#pragma once
// The preview window: shows a report generated for the screen, pages through it, zooms it and
// prints it, all of it also from the keyboard through the page field and the popup menu. The report
// is generated once per showing, the first time the page field receives the focus, while the window
// stays usable; closing the window stops a generation still running.

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QToolButton;
class TNumEdit;

namespace report {
class Report;
class ReportViewer;
} // namespace report

namespace ui {
class FlatButton;
class PopupMenu;
} // namespace ui

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    // Shows the report (its device already set to "Screen") modally; returns when the window is closed.
    // The caller keeps the report and releases the window afterwards.
    void Execute(report::Report* Report);

    QFrame* ToolBar1;
    ui::FlatButton* B_Sair;
    ui::FlatButton* B_Imprime;
    QWidget* ToolButton7;
    QFrame* Panel4;
    QFrame* Panel2;
    QLabel* Label2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    TNumEdit* NumEdit1;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QFrame* Panel3;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    report::ReportViewer* ppViewer1;
    QFrame* Panel1;
    QLabel* L_Status;
    ui::PopupMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* N1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* N3;
    QAction* Sair1;

    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void AdrockComboBox1Change();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* buildToolBar();
    QFrame* buildPagingGroup(QWidget* parent);
    QFrame* buildZoomGroup(QWidget* parent);
    void buildPopupMenu();
    void connectHandlers();
    bool isMenuShortcut(const QKeyEvent& key) const;

    bool Executed = false;
    bool enteredThisShowing_ = false;
    static constexpr int statusPaintInterval = 40; // ms
    QElapsedTimer statusPainted_;
};

// The preview window being shown, set by whoever creates it.
extern QPointer<TF_Preview> F_Preview;

// Creates a preview window owned by owner and keeps it in F_Preview, runs its Execute with the report
// and releases the window afterwards (deferred, after its pending events), also when Execute fails.
void ExecutePreview(QWidget* owner, report::Report* report);
