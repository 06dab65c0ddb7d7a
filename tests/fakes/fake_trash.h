#pragma once

#include "platform/runtime_error.h"
#include "platform/trash.h"

#include <QHash>
#include <QStringList>

namespace glyphor::test {

// Records what would go to the trash and moves nothing; refuses the paths
// it is told to with their error numbers.
class FakeTrash : public Trash
{
public:
    QString MoveToTrash(const QString &path) override
    {
        if (refuse.contains(path))
            throw RuntimeError(refuse.value(path));
        moved.append(path);
        return path.section(u'/', -1);
    }

    QHash<QString, int> refuse;
    QStringList moved;
};

} // namespace glyphor::test
