// xboard's engine options: the feature lines that show them and the
// option command.
#pragma once

// One feature option line for each option xboard shows.
void SendOptionFeatures();
// option NAME[=VALUE]
void CommandOption();
