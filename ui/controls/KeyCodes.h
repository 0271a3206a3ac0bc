#pragma once

class QKeyEvent;

// The character codes by which key handlers tell keys apart: 3 keypad Enter,
// 8 Backspace, 9 Tab (also Shift-Tab), 13 Return, 27 Escape, 28 Left,
// 29 Right, 30 Up, 31 Down, 11 Page Up, 12 Page Down, 127 Delete, else the code of the first character
// the key types (0 when it types none).
namespace KeyCodes {

constexpr int Enter = 3;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int PageUp = 11;
constexpr int PageDown = 12;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Left = 28;
constexpr int Right = 29;
constexpr int Up = 30;
constexpr int Down = 31;
constexpr int Delete = 127;

int of(const QKeyEvent* event);

}  // namespace KeyCodes
