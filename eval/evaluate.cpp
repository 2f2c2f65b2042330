// Placeholder: material only, until the full evaluation lands.
#include "eval/eval.h"
#include "engine/engine.h"

int bPawnsChanged = 1;
i32 PawnRear[2][10];

int KingDistance(int a, int b) {
  const int df = (a & 7) > (b & 7) ? (a & 7) - (b & 7) : (b & 7) - (a & 7);
  const int dr = (a >> 4) > (b >> 4) ? (a >> 4) - (b >> 4) : (b >> 4) - (a >> 4);
  return df > dr ? df : dr;
}
int EvaluateKpk(int, int) { return -1; }
int KpkOpposition(int, int, int) { return 0; }

int Evaluate(int alpha, int beta) {
  bPawnsChanged = 0;
  int s = twWhite - twBlack;
  if (nSearchSide != WHITE) s = -s;
  if (s < alpha) return alpha;
  if (s > beta) return beta;
  return s;
}
