// Test helpers: a temporary folder and a fresh store with a few flights in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/queries/flight_store.h"
#include "core/store/columns.h"
#include "core/store/derived.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl::testing {

// A folder of its own, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("rpl_test_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One flight as the import stores it; times are "hh:mm" and go in on day zero. Name only what
// the test is about: AddFlight(store, {.voo = "GLO1", .dep = "SBSP", .eobt = "10:00"}).
struct Flight {
    std::string voo = "GLO1001";
    std::string dep = "SBRJ";
    std::string dest = "SBSP";
    std::string eobt = "10:00";
    std::string eet = "01:00";
    std::string tipo = "B738/M";
    std::string rota = "DCT NAXOP UZ45 VUKIK DCT";
    std::string dias = "1234500";
    std::string obs = "EQPT/SDFGIKRWXY";
    std::string desde = "151017";
    std::string ate = "UFN   ";
    std::string vel = "N0448";
    std::string fl = "300";
};

// Stores the flight as the import would; a column of cs not named in Flight stays empty.
inline void AddFlight(Store& store, const Flight& f) {
    RplFlight row;
    row.desde = f.desde;
    row.ate = f.ate;
    row.dias = f.dias;
    row.voo = f.voo;
    row.tipo = f.tipo;
    row.dep = f.dep;
    row.eobt = "1899-12-30 " + f.eobt + ":00";
    row.vel = f.vel;
    row.fl = f.fl;
    row.rota = f.rota;
    row.dest = f.dest;
    row.eet = "1899-12-30 " + f.eet + ":00";
    row.obs = f.obs;
    // As the import stores a flight without continuation lines: its own route and remarks, trimmed.
    const auto trimmed = [](const std::string& text) {
        const auto first = text.find_first_not_of(' ');
        return first == std::string::npos
                   ? std::string()
                   : text.substr(first, text.find_last_not_of(' ') - first + 1);
    };
    row.rota_completa = trimmed(f.rota);
    row.obs_completa = trimmed(f.obs);
    FlightInsert(store).Run(row);
}

// Copies of the flight at linha 1 as linhas 2 to below - 1: a store of many flights in one
// statement, each the first one until the test changes its columns.
inline void CopyFirstFlight(Store& store, std::int64_t below) {
    store.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO cs (" +
            FlightColumnList() + ") SELECT " + FlightColumnList("cs.") +
            " FROM cs, n WHERE cs.linha = 1",
        {below});
}

// Every row and the schema of a store as text, for before-and-after comparisons. hora is left
// out: a timetable build always writes it.
inline std::string DumpStore(const Store& s) {
    std::string out;
    for (const std::string& sql :
         {std::string("SELECT type, name, sql FROM sqlite_master ORDER BY name"),
          "SELECT linha, " + FlightColumnList() + " FROM cs ORDER BY linha",
          std::string("SELECT * FROM efetivacao"), std::string("SELECT * FROM timetable"),
          std::string("SELECT * FROM totais")}) {
        const ResultSet rs = s.Query(sql);
        for (std::size_t r = 0; r < rs.rowCount(); ++r) {
            for (std::size_t c = 0; c < rs.columnCount(); ++c)
                out += std::string(rs.value(r, c)) + "\x1f";
            out += "\n";
        }
    }
    return out;
}

inline Store NewStore(const std::filesystem::path& path) {
    Store::Create(path);
    return OpenFlightStore(path);
}

// Drops the three indexes of the UTC times, the schema's type order index too: the searches by
// local time then take the engine's sort.
inline void DropEveryTimeOrderIndex(Store& store) {
    DropTimeOrderIndexes(store);
    store.ExecuteScript(std::string("DROP INDEX IF EXISTS ") + kTypeOrderIndex);
}

// The linhas of a result in its order, each followed by a blank: "3 1 2 ".
inline std::string Linhas(const ResultSet& rs) {
    std::string out;
    for (std::size_t r = 0; r < rs.rowCount(); ++r) out += std::string(rs.value(r, "linha")) + " ";
    return out;
}

}  // namespace rpl::testing
