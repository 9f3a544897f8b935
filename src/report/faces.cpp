#include "report/faces.h"

#include <QtGui/QFontDatabase>

namespace rpl::report {

QString ArialFace() {
    // The font system may alias Arial to a wider sans serif when no twin is installed, so the
    // twins are looked for by their own names.
    static const QString face = [] {
        for (const char* name :
             {"Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "Helvetica"}) {
            const QString family = QString::fromLatin1(name);
            if (QFontDatabase::hasFamily(family)) return family;
        }
        return QStringLiteral("Arial");
    }();
    return face;
}

QFont ReportFont(double points) {
    // No style hint: with one, Qt prefers its generic sans serif, a wider face.
    QFont font(ArialFace());
    font.setPointSizeF(points);
    return font;
}

}  // namespace rpl::report
