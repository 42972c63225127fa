/*
 * Marks an entry whose text cannot be used, with a red frame and an explaining tooltip. Both
 * public show functions check the present text once and again on each textChanged, and share
 * show_frame, which keeps the current state in a property of the entry.
 */
#include "app/field_check.h"

#include <QLineEdit>
#include <QPointer>

namespace lt {

namespace {

const char* const kUnreadableFrame = "QLineEdit { border: 2px solid #d93025; border-radius: 3px; padding: 0 1px; }";

void show_frame(QLineEdit* entry, bool unreadable) {
    // Only a change of state touches the style sheet: restyling on every key would be wasted.
    if (entry->property("unreadable").toBool() != unreadable) {
        // An unset property reads as false, so a field that starts readable is not restyled.
        entry->setProperty("unreadable", unreadable);
        entry->setStyleSheet(unreadable ? QString::fromLatin1(kUnreadableFrame) : QString());
    }
}

void show(QLineEdit* entry, const FieldRule& rule, const QString& text) {
    show_frame(entry, unreadable_fallback(rule, text).has_value());
    const QString tip = field_tooltip(rule, text);
    entry->setToolTip(tip);
    entry->setAccessibleDescription(tip);
}

}  // namespace

QString field_tooltip(const FieldRule& rule, const QString& text) {
    const auto fallback = unreadable_fallback(rule, text);
    if (!fallback) return rule.hint;
    const QString what = rule.kind == FieldKind::Colour ? QStringLiteral("颜色") : QStringLiteral("数字");
    const QString used = rule.kind == FieldKind::Colour ? QStringLiteral("白色 ") + *fallback : *fallback;
    // The three texts go in with one arg call, so a "%2" inside the hint would stay as it is.
    return QStringLiteral("%1\n无法识别为%2，当前按 %3 处理。").arg(rule.hint, what, used);
}

void show_field_readability(QLineEdit* entry, const FieldRule& rule) {
    if (!entry) return;
    // The lambda outlives this call, so it holds its own copy of the rule.
    const FieldRule r = rule;
    QObject::connect(entry, &QLineEdit::textChanged, entry, [entry, r](const QString& text) { show(entry, r, text); });
    show(entry, r, entry->text());
}

std::function<void()> show_load_readability(QLineEdit* entry, std::optional<QString> (*problem)(const QString&)) {
    if (!entry) return [] {};
    // The tooltip present now becomes the base text restored later, so set it before this call.
    const QString hint = entry->toolTip();
    const auto show_problem = [entry, problem, hint](const QString& text) {
        const std::optional<QString> wrong = problem(text);
        show_frame(entry, wrong.has_value());
        entry->setToolTip(wrong ? (hint.isEmpty() ? *wrong : hint + QLatin1Char('\n') + *wrong) : hint);
    };
    QObject::connect(entry, &QLineEdit::textChanged, entry, show_problem);
    show_problem(entry->text());
    // The returned check may outlive the entry; it then does nothing.
    return [entry = QPointer<QLineEdit>(entry), show_problem] {
        if (entry) show_problem(entry->text());
    };
}

}  // namespace lt
