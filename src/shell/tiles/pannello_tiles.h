#pragma once
// The dashboard as the main window sees it: the frame in `TileContainerPanel`, the tile manager
// after the login, the background refresh, and everything gone when the window closes.

class TXDatabase;
class QWidget;

// Installs the dashboard as the main window's tile panel (once, at start-up).
void InstallaDashboardTiles();
