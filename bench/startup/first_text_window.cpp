// The least a Qt program does before its first text is on the screen: one
// window with one label, in a family named outright (a generic name would
// make Qt try every installed family). The start-up comparison runs it
// beside Glyphor and the font viewer: whatever Qt itself spends on many
// installed fonts before any text is drawn shows here, and Glyphor cannot
// be shown sooner than this.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    QLabel label(QStringLiteral("The first text of a Qt window"));
    label.setWindowTitle(QStringLiteral("first-text-window"));
    label.setMinimumSize(640, 400);
    label.show();
    return QApplication::exec();
}
