#!/usr/bin/env python3
"""Stands for a window manager in the on-screen test: announces itself by the EWMH check window
(_NET_SUPPORTING_WM_CHECK on the root and on the check window itself) and lives until it is ended;
its check window goes with its connection. It frames nothing: the program only has to see it come
and go."""
import ctypes
import ctypes.util
import signal
import sys

x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

dpy = x.XOpenDisplay(None)
if not dpy:
    sys.exit("no display")
root = x.XDefaultRootWindow(dpy)
check = x.XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0)
atom = x.XInternAtom(dpy, b"_NET_SUPPORTING_WM_CHECK", 0)
value = ctypes.c_ulong(check)
XA_WINDOW, PROP_MODE_REPLACE = 33, 0
x.XChangeProperty(dpy, check, atom, XA_WINDOW, 32, PROP_MODE_REPLACE, ctypes.byref(value), 1)
x.XChangeProperty(dpy, root, atom, XA_WINDOW, 32, PROP_MODE_REPLACE, ctypes.byref(value), 1)
x.XSync(dpy, 0)
signal.signal(signal.SIGTERM, lambda *_: (x.XCloseDisplay(dpy), sys.exit(0)))
while True:
    signal.pause()
