#include "core/planning/phpvms_csv.h"

#include <vector>

namespace rpl {
namespace {

// RFC 4180 ends every record with CR LF.
constexpr const char* kRecordEnd = "\r\n";

void WriteRecord(std::ostream& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out << ',';
        out << CsvField(fields[i]);
    }
    out << kRecordEnd;
}

}  // namespace

std::string CsvField(std::string_view value) {
    // Site admins open the file in a spreadsheet before the import, and the texts come from
    // files fetched over plain http: a leading formula sign must not make a formula of them.
    std::string text;
    if (!value.empty() && std::string_view("=+-@").find(value.front()) != std::string_view::npos)
        text = "'";
    text.append(value);
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void WritePhpVmsHeader(std::ostream& out) {
    WriteRecord(out, std::vector<std::string>(kPhpVmsColumns.begin(), kPhpVmsColumns.end()));
}

void WritePhpVmsRow(std::ostream& out, const PhpVmsFlight& f) {
    // Scheduled passenger service, active, nothing the importer would take as a fare or a
    // custom field: an admin sets those in phpVMS.
    WriteRecord(out, {f.airline,   f.flightNumber,
                      f.routeCode, "",
                      f.routeLeg,  f.dep,
                      f.arr,       "",
                      f.days,      f.depTime,
                      f.arrTime,   f.level,
                      f.distance,  std::to_string(f.flightMinutes),
                      "J",         "",
                      "",          "",
                      f.route,     f.notes,
                      f.startDate, f.endDate,
                      "1",         f.subfleet,
                      "",          "",
                      "",          ""});
}

}  // namespace rpl
