#include "catalog/dir_list_box.h"

#include "base/key_codes.h"
#include "base/list_sort.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/system_info.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace glyphor {

// Draws each row with its folder icon and indent, both worked out from the
// row number, so filling a folder with thousands of sub-folders sets nothing
// per item.
class DirListBox::FolderDelegate : public QStyledItemDelegate
{
public:
    explicit FolderDelegate(DirListBox &list)
        : QStyledItemDelegate(&list)
        , m_list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(indented.rect.left() + indentOf(index.row()));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += indentOf(index.row());
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool inChain = index.row() < m_list.m_chainLength;
        option->icon = m_list.style()->standardIcon(inChain ? QStyle::SP_DirOpenIcon
                                                            : QStyle::SP_DirClosedIcon);
        option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    int indentOf(int row) const
    {
        const int level = std::min(row, m_list.m_chainLength);
        return level * m_list.style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, &m_list) / 2;
    }

    DirListBox &m_list;
};

namespace {

// The absolute form of a folder path without a trailing "/" (the root stays
// "/"). Case is kept: on Linux two spellings can name two folders.
QString normalisedFolder(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

DirListBox::DirListBox(QWidget *parent)
    : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FolderDelegate(*this));
    connect(this, &QAbstractItemView::doubleClicked, this, &DirListBox::open);
    // An item view is not named by its caption: a screen reader reads this.
    setAccessibleName(QStringLiteral("Folder"));
}

void DirListBox::SetPath(const QString &path)
{
    const QString folder = normalisedFolder(path);
    if (folder.isEmpty())
        throw RuntimeError(Err::PathNotFound);
    // Read first, so a folder that cannot be read leaves the list as it was.
    QStringList subFolders = listFolders(folder);
    SortLikeListBox(subFolders);
    const bool changed = folder != m_path;
    m_path = folder;
    fill(subFolders);
    if (changed)
        Q_EMIT Change();
}

QString DirListBox::HighlightedPath() const
{
    const int row = currentRow();
    if (row < 0 || row >= m_entryPaths.size())
        return m_path;
    return m_entryPaths.at(row);
}

void DirListBox::setVolumeRoots(const QStringList &roots)
{
    m_volumeRoots = roots;
}

void DirListBox::fill(const QStringList &subFolders)
{
    const QString root = driveOfPath(m_path, m_volumeRoots);
    QStringList texts{root};
    m_entryPaths = QStringList{root};
    if (m_path != root) {
        const QString below = m_path.mid(withTrailingSlash(root).size());
        for (const QString &name : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            texts.append(name);
            m_entryPaths.append(withTrailingSlash(m_entryPaths.last()) + name);
        }
    }
    m_chainLength = static_cast<int>(texts.size());

    const QString base = withTrailingSlash(m_path);
    for (const QString &name : subFolders) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        texts.append(name);
        m_entryPaths.append(base + name);
    }

    clear();
    addItems(texts);
    setCurrentRow(m_chainLength - 1);
    scrollToItem(currentItem());
}

void DirListBox::open(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_entryPaths.size())
        return;
    // The event loop cannot take an exception, so the failure is reported.
    try {
        SetPath(m_entryPaths.at(index.row()));
    } catch (const RuntimeError &error) {
        Q_EMIT OpenFailed(error.number());
    }
}

void DirListBox::keyPressEvent(QKeyEvent *event)
{
    if (KeyDownConsumed(*event, [this](int &keyCode, int &shift) { Q_EMIT KeyDown(keyCode, shift); })) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace glyphor
