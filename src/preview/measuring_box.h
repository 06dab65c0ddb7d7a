#pragma once

#include <QFont>
#include <QString>

namespace glyphor {

// The hidden box that measures the preview text: a multi-line text box that,
// like the platform's, never keeps a height smaller than one line of its
// current font needs (the line height plus the box's frame and margins).
// Heights are in twips.
class MeasuringBox
{
public:
    // "Arial" 14.25 italic, 1875 twips high; measured from the first change on.
    MeasuringBox();

    QString Text;

    QString FontName() const { return m_font.family(); }
    void SetFontName(const QString &name);
    double FontSize() const { return m_font.pointSizeF(); }
    void SetFontSize(double points);
    bool FontBold() const { return m_font.bold(); }
    void SetFontBold(bool on);
    bool FontItalic() const { return m_font.italic(); }
    void SetFontItalic(bool on);
    QFont Font() const { return m_font; }

    int Height() const;
    void SetHeight(int twips);

    // One line of the current font plus the frame, in twips.
    int MinimumHeight() const;

    // The frame and inner margins of the preview box, in pixels at 96 dpi.
    static constexpr int FramePixels = 12;

private:
    void grow() { m_measured = false; }
    QFont m_font;
    // The height grows to fit the font when it is next read: measuring is
    // what costs, and only the font in force when the height is read counts.
    mutable int m_height = 1875;
    mutable bool m_measured = true;
};

// The point sizes the preview offers.
inline constexpr int SmallestPointSize = 1;
inline constexpr int LargestPointSize = 99;

// The size at which the box's text fits maxHeight twips, for a box that is
// taller than that at size: from size downwards, never below
// SmallestPointSize, each smaller size is tried with the box's height set
// back to maxHeight (the box grows again to what one line needs). The box is
// left at the size returned.
int FitPointSize(MeasuringBox &box, int size, int maxHeight);

} // namespace glyphor
