#pragma once

// Puts the drop box behind the layout's "dropbox" element and the heading
// bar's "Hub Jobs" window. Called once at start-up.
void InstallDropBox();
