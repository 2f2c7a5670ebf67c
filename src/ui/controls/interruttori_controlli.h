#pragma once
// Process-wide switches of the controls layer; the start-up may turn them off.

// Labels bound to a maintenance form are drawn as links, with a hint that names Ctrl+W.
extern bool LabelManutenzioneAttive;
// The record navigator takes its glyphs from the "kkdbn_%s" resources instead of "kdbn_%s".
extern bool NavigatoreNuoveImmagini;
// Navigator hints name their keys; grids handle Esc, Ctrl+W and the edit, insert and post keys.
extern bool TastiFunzioneAttivi;
