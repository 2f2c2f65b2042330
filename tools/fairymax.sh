#!/usr/bin/env bash
# Debian's Fairy-Max 5.0b now and then crashes on the "computer" command,
# which xboard sends whenever its opponent is an engine (as in every match).
# The command only tells Fairy-Max who it plays against, so it is kept from
# it; everything else passes unchanged. Interrupts are ignored, so that one
# xboard sends to this script cannot break the pipe under Fairy-Max (which
# reads its input while it thinks and needs none).
trap '' INT
grep --line-buffered -v '^computer$' | exec /usr/games/fairymax "$@"
