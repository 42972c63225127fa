#pragma once
// Path texts joined the one way the whole program joins them.

#include <QString>

namespace lt {

// Joins like the usual path join: an empty folder gives the bare name, and a folder that already
// ends in a separator gets no second one. Nothing in either part is interpreted.
inline QString join_path(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

}  // namespace lt
