#pragma once
// The popup menu of a control inside a window whose own menu uses the same keys (the search box's
// Enter searches while the window's Enter means OK). While the focus is inside the control, the
// control's items answer their keys and the window's items with those keys stay quiet: the
// nearest menu wins. Elsewhere in the window the window's menu answers as usual.

#include "ui/PopupMenu.h"

namespace lookup {

class InnerPopupMenu : public ui::PopupMenu {
    Q_OBJECT
public:
    explicit InnerPopupMenu(QWidget* owner);

    QAction* addInnerItem(const QString& objectName, const QString& caption, const QList<QKeySequence>& shortcuts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* itemFor(QEvent* event) const;
};

} // namespace lookup
