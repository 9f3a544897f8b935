// The faces the report and the window are measured for. Their boxes and places were drawn for
// Arial (the report) and "MS Sans Serif" (the window); where those are missing a face with
// Arial's advance widths takes their place, so texts keep fitting where they were drawn to fit.
#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

namespace rpl::report {

// The first installed of Arial and its metric twins (Liberation Sans, Arimo, and the Helvetica
// clones with the same widths); "Arial" when none is, for the font system to substitute.
QString ArialFace();

// The report's face at that size.
QFont ReportFont(double points);

}  // namespace rpl::report
