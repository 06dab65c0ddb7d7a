#pragma once

#include <QObject>

namespace glyphor {

class FontSystem;

// Keeps the application's font in a family that is installed. A desktop
// often names a generic family ("Sans Serif") that only fontconfig knows;
// with many installed fonts Qt then takes seconds trying every installed
// family for each font it sets up. The family fontconfig gives for it is
// named instead, at once and whenever the font is changed again (a
// platform theme sets its font once the event loop runs).
class ApplicationFontKeeper final : public QObject
{
public:
    explicit ApplicationFontKeeper(FontSystem &fonts);
    ~ApplicationFontKeeper() override;
    ApplicationFontKeeper(const ApplicationFontKeeper &) = delete;
    ApplicationFontKeeper &operator=(const ApplicationFontKeeper &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void nameInstalledFamily();

    FontSystem &m_fonts;
    bool m_setting = false;
};

} // namespace glyphor
