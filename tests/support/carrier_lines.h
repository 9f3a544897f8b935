// Test helpers: carrier-file text laid out as the published files are, field by field.
#pragma once

#include <string>
#include <string_view>

namespace rpl::testing {

inline std::string Pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A flight line, each field padded to its width: name only what the test is about,
// CarrierLine{.voo = "GLO1002", .eobt = "2400"}.Text(). Times are "hhmm".
struct CarrierLine {
    std::string desde = "151017", ate = "UFN", dias = "1234500", voo = "GLO1001", tipo = "B738/M",
                dep = "SBRJ", eobt = "0820", vel = "N0448", fl = "300",
                rota = "DCT NAXOP UZ45 VUKIK DCT", dest = "SBSP", eet = "0052",
                obs = "EQPT/SDFGIKRWXY";

    std::string Text() const {
        return "   " + Pad(desde, 6) + " " + Pad(ate, 6) + " " + Pad(dias, 7) + " " + Pad(voo, 7) +
               " " + Pad(tipo, 6) + " " + Pad(dep, 4) + Pad(eobt, 4) + " " + Pad(vel, 5) + " " +
               Pad(fl, 3) + " " + Pad(rota, 36) + Pad(dest, 4) + Pad(eet, 4) + " " + Pad(obs, 35);
    }
};

// A continuation line: columns 1 to 59 blank, then the route's piece (60 to 104) and the
// remarks' piece (105 on).
inline std::string ContinuationLine(const std::string& rota, const std::string& obs = "") {
    return std::string(59, ' ') + Pad(rota, 45) + obs;
}

// The file of the carrier whose name begins with its three-letter code ("GLO-CS.TXT"): a page
// header with the validity start, then `flights` flights numbered from code + "1001", each
// followed by a continuation line of remarks. Flight number `badLine` (from 1; 0: none) has an
// eobt that does not convert. Lines end with CR LF.
inline std::string CarrierText(std::string_view name, int flights,
                               const std::string& validity = "12Out2017", int badLine = 0) {
    const std::string code(name.substr(0, 3));
    std::string text = "\r\n   Planos de Voo Repetitivos\r\n\r\nCIA: " + code +
                       "     INICIO DE VALIDADE: " + validity + "     PAG.: 1\r\n" +
                       std::string(137, '-') + "\r\n   VALIDO VALIDO DIAS OP  IDENT\r\n\r\n";
    for (int i = 1; i <= flights; ++i) {
        text += CarrierLine{.voo = code + std::to_string(1000 + i),
                            .eobt = i == badLine ? "2400" : "0820"}
                    .Text() +
                "\r\n";
        text += std::string(104, ' ') + "PBN/A1B1D1O1S2\r\n";
    }
    return text;
}

}  // namespace rpl::testing
