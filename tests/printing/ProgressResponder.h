#pragma once
// The scripted responder that also hears how far a print is, as the running action's box shows it,
// and may act at any step (the person pressing "Cancelar" while the pages go out).

#include "support/ScriptedResponder.h"

#include <functional>
#include <vector>

namespace printing {

struct ProgressStep {
    QString what;
    qint64 done;
    qint64 total;
};

class ProgressResponder : public support::ScriptedResponder {
public:
    void busyProgress(const QString& what, qint64 done, qint64 total) override {
        steps.push_back({what, done, total});
        if (onStep)
            onStep(done);
    }

    std::vector<ProgressStep> steps;
    std::function<void(qint64 done)> onStep;
};

} // namespace printing
