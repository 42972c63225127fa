#pragma once
// The live parameters of the main form: every control is bound to one named value (prefix var_)
// holding a text, or a flag stored as the text "1" or "0". Composition reads these values,
// synchronisation copies them into the settings record, and the window binds its controls to them.

#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace lt {

class FormValues {
public:
    using Listener = std::function<void(const QString& name, const QString& value)>;

    QString text(const QString& name) const;
    // On when the text reads as a non-zero whole number.
    bool flag(const QString& name) const;

    // Setting a value tells every listener, even when the text is unchanged, so a control
    // written by the program always shows the value.
    void set_text(const QString& name, const QString& value);
    void set_flag(const QString& name, bool on);

    int subscribe(Listener listener);
    void unsubscribe(int id);

    const std::map<QString, QString>& all() const { return values_; }

private:
    std::map<QString, QString> values_;
    std::vector<std::pair<int, Listener>> listeners_;
    int next_id_ = 1;
};

}  // namespace lt
