#pragma once
// The preview following typing: a typed text refreshes the preview once the typing pauses
// (150 ms after the last key), and only when the text reads as a value of its field; a text
// that does not yet cancels a refresh still waiting, so a half-typed value never shows.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace lt {

class LiveRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int DELAY_MS = 150;

    explicit LiveRefresh(std::function<void()> refresh, QObject* parent = nullptr);

    // The user typed into the field name, which now holds text.
    void typed(const QString& name, const QString& text);
    // A refresh waits for the typing to pause.
    bool pending() const { return timer_.isActive(); }
    // Something else refreshed or took the form over (an undo, a run): nothing waits any more.
    void cancel() { timer_.stop(); }

private:
    std::function<void()> refresh_;
    QTimer timer_;
};

}  // namespace lt
