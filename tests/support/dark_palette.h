/*
 * A dark colour scheme applied to the whole application for as long as one object lives. The
 * constructor saves the current application palette, builds a dark one from the public colour
 * constants and installs it. The destructor puts the saved palette back. Copying is forbidden, so
 * each palette that is set is restored by exactly one destructor.
 */
#pragma once

#include <QApplication>
#include <QPalette>

namespace glyphor::test {

// A dark colour scheme for the whole application while it lives (light text
// on dark grounds, as a desktop's dark scheme sets it); the palette before
// it comes back afterwards.
class DarkPalette
{
public:
    // The old palette is captured in the initializer, before setPalette below replaces it, so the
    // destructor can restore it.
    DarkPalette()
        : m_before(QApplication::palette())
    {
        QPalette dark;
        // Only Active and Inactive get every role. Disabled gets only Text and Base below and
        // keeps the default QPalette colours for its other roles.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            dark.setColor(group, QPalette::Window, Window);
            dark.setColor(group, QPalette::WindowText, Text);
            dark.setColor(group, QPalette::Base, Base);
            dark.setColor(group, QPalette::AlternateBase, Window);
            dark.setColor(group, QPalette::Text, Text);
            dark.setColor(group, QPalette::Button, Button);
            dark.setColor(group, QPalette::ButtonText, Text);
            dark.setColor(group, QPalette::Highlight, Highlight);
            dark.setColor(group, QPalette::HighlightedText, HighlightedText);
            dark.setColor(group, QPalette::Dark, QColor(0x10, 0x10, 0x10));
            dark.setColor(group, QPalette::Mid, QColor(0x28, 0x28, 0x28));
            dark.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        }
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        dark.setColor(QPalette::Disabled, QPalette::Base, Window);
        QApplication::setPalette(dark);
    }
    ~DarkPalette() { QApplication::setPalette(m_before); }
    DarkPalette(const DarkPalette &) = delete;
    DarkPalette &operator=(const DarkPalette &) = delete;

    // The colours are public so tests can compare rendered pixels or palette roles against them.
    static inline const QColor Window{0x30, 0x30, 0x30};
    static inline const QColor Base{0x1c, 0x1c, 0x1c};
    static inline const QColor Button{0x3a, 0x3a, 0x3a};
    static inline const QColor Text{0xe8, 0xe8, 0xe8};
    static inline const QColor Highlight{0x2a, 0x82, 0xda};
    static inline const QColor HighlightedText{0xff, 0xff, 0xff};

private:
    QPalette m_before;
};

} // namespace glyphor::test
