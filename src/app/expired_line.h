// "Dados vencidos em 01/07/2026 — Atualizar voos": a line over the top of the grid's part once
// no stored flight is valid today, which neither blocks nor hides the pages. The window gives it
// the line's height above the grids, so it covers no title. Either link hides it and calls
// `hidden`, which gives the room back; "Atualizar voos" then runs `update`.
#pragma once

#include <functional>
#include <string>

class QLabel;
class QWidget;

namespace rpl::app {

constexpr int kExpiredLineHeight = 20;

QLabel* ShowExpiredLine(QWidget* window, const std::string& text, std::function<void()> update,
                        std::function<void()> hidden);

}  // namespace rpl::app
