// Endgame knowledge of the evaluation: material that cannot win, the wrong
// rook-pawn bishop, and the rules for the three-piece endings. All of them
// read the board and its material.
#pragma once
#include "eval/eval_scan.h"

// Drawn material with no pawns: bare kings, a lone minor, minor against
// minor, two knights, rook against minor, rook and minor against rook.
bool IsMaterialDraw(const Board& board);
// Rook pawn(s) and a bishop that does not control the queening corner, with
// the bare king already beside that corner.
bool IsWrongBishopDraw(const Board& board, const EvalScan& scan);
// King and pawn, queen or rook against a bare king. Adjusts the White-side
// score and answers true when the rules see a draw.
bool ScoreThreePieceEnding(const Board& board, u8 side, i32& nScore);
// The side ahead has a lone minor or two knights and no pawns: it cannot win.
bool LeaderCannotWin(const Board& board, i32 nScore);
