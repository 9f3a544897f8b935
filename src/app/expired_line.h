// "Dados vencidos em 01/07/2026 — Atualizar voos": a line over the top of the grid's part once
// no stored flight is valid today, which neither blocks nor hides the pages. Either link hides
// it; "Atualizar voos" then runs `update`.
#pragma once

#include <functional>
#include <string>

class QLabel;
class QWidget;

namespace rpl::app {

QLabel* ShowExpiredLine(QWidget* window, const std::string& text, std::function<void()> update);

}  // namespace rpl::app
