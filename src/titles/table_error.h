#pragma once
// A table that cannot be read, with the reason in words the user can act on.

#include <QString>

#include <stdexcept>

namespace lt {

struct TableError : std::runtime_error {
    explicit TableError(const QString& reason) : std::runtime_error(reason.toStdString()), reason_text(reason) {}
    QString reason_text;
};

}  // namespace lt
