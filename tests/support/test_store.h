// Test helpers: a temporary folder and a fresh store with a few flights in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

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

// One flight as the import stores it; times are "hh:mm" and go in on day zero.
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

inline void AddFlight(Store& store, const Flight& f) {
    store.Execute(
        "INSERT INTO cs (desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {f.desde, f.ate, f.dias, f.voo, f.tipo, f.dep, "1899-12-30 " + f.eobt + ":00", f.vel, f.fl,
         f.rota, f.dest, "1899-12-30 " + f.eet + ":00", f.obs});
}

// Every row and the schema of a store as text, for before-and-after comparisons. hora is left
// out: a timetable build writes it by design.
inline std::string DumpStore(const Store& s) {
    std::string out;
    for (const char* sql :
         {"SELECT type, name, sql FROM sqlite_master ORDER BY name",
          "SELECT linha, desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, "
          "eet, obs FROM cs ORDER BY linha",
          "SELECT * FROM efetivacao", "SELECT * FROM timetable", "SELECT * FROM totais"}) {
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
    return Store::Open(path);
}

}  // namespace rpl::testing
