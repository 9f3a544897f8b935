#include "app/Unit2.h"

#include "app/Unit1.h"

namespace rpl::app {

TForm2::TForm2(TForm1& form1) : form1_(form1) { setObjectName(QStringLiteral("Form2")); }

}  // namespace rpl::app
