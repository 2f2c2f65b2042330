#!/bin/sh
# An xboard engine that answers the feature handshake and then never says
# another word: a match against it stalls in its first game.
echo 'feature ping=1 myname="Silent" done=1'
exec cat > /dev/null
