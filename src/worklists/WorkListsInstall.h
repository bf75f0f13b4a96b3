#pragma once

// Fills everything the work lists, late jobs, drop box and queries provide
// to the libraries before them. Called once at start-up.
void InstallWorkLists();
