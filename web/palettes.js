// The terminal's colours, in ANSI order (the game's attribute bits are
// mapped onto them). "readable" is the page's own: every colour the game
// writes in is at least 4.5:1 on the ground, and each dark colour stays
// clearly apart from its bright one. "windows" is the Windows console's
// default scheme, for players who want the look they know.
(function (root) {
  'use strict';
  var base = {
    background: '#0c0c0c', foreground: '#cccccc', cursor: '#cccccc', cursorAccent: '#0c0c0c',
    selectionBackground: '#cccccc', selectionForeground: '#0c0c0c'
  };
  function palette(colours) {
    var p = {};
    Object.keys(base).forEach(function (k) { p[k] = base[k]; });
    Object.keys(colours).forEach(function (k) { p[k] = colours[k]; });
    return p;
  }
  var palettes = {
    readable: {
      name: '清晰',
      theme: palette({
        black: '#0c0c0c', red: '#e8545c', green: '#2fb52a', yellow: '#c8a000',
        blue: '#6b86ff', magenta: '#c266d0', cyan: '#30a8d8', white: '#cccccc',
        brightBlack: '#8a8a8a', brightRed: '#ff9499', brightGreen: '#70f06c', brightYellow: '#fff27a',
        brightBlue: '#a8bbff', brightMagenta: '#f79af5', brightCyan: '#8ae8e8', brightWhite: '#ffffff'
      })
    },
    windows: {
      name: 'Windows 控制台',
      theme: palette({
        black: '#0c0c0c', red: '#c50f1f', green: '#13a10e', yellow: '#c19c00',
        blue: '#0037da', magenta: '#881798', cyan: '#3a96dd', white: '#cccccc',
        brightBlack: '#767676', brightRed: '#e74856', brightGreen: '#16c60c', brightYellow: '#f9f1a5',
        brightBlue: '#3b78ff', brightMagenta: '#b4009e', brightCyan: '#61d6d6', brightWhite: '#f2f2f2'
      })
    }
  };
  root.DoudingPalettes = palettes;
  if (typeof module === 'object' && module.exports) module.exports = palettes;
})(typeof window === 'object' ? window : this);
