#pragma once

#include "info/font_information.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QWidget;

namespace glyphor {

// "Font Information": the faces of what the preview shows, one row each,
// and what the selected face says of itself, every field selectable. Copy
// puts all fields on the clipboard; Open folder asks, through OpenFolder,
// for the file's folder to be shown in the file manager.
class frmFontInfo : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmFontInfo)

public:
    frmFontInfo(std::vector<InfoFace> faces, const QFont &formFont, QWidget *mainWindow);
    ~frmFontInfo() override;

Q_SIGNALS:
    // The folder (ending in "/") of the selected face's file.
    void OpenFolder(const QString &folder);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void lstFaces_Click();
    void cmdCopy_Click();
    void cmdOpenFolder_Click();
    const InfoFace *selectedFace() const;
    // Where the screen is too small for the dialog, makes it as large as
    // the screen lets it, its fields scrolling and its buttons below them.
    void fitScreen();

    std::vector<InfoFace> m_faces;
    bool m_placed = false;
    QSize m_designSize;
    QMetaObject::Connection m_focusWatch;

    QScrollArea *scrFields = nullptr;
    QLabel *lblFaces = nullptr;
    QListWidget *lstFaces = nullptr;
    // One caption and one box per field, in InfoFieldNames() order.
    std::vector<QLabel *> m_captions;
    std::vector<QWidget *> m_boxes;
    QLabel *lblNote = nullptr;
    QPushButton *cmdCopy = nullptr;
    QPushButton *cmdOpenFolder = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace glyphor
