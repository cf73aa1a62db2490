"""A few requests of the Wayland wire protocol, spoken directly over the compositor's socket:
what a user's pointer does (through the compositor's virtual pointer) and what a focused
launcher hands the program it starts (an activation token). Only what the tests need."""

import os
import socket
import struct
import time

DISPLAY_ID = 1
# The kernel's codes of the buttons that X numbers 1 (primary), 8 (back) and 9 (forward).
BUTTONS = {1: 0x110, 8: 0x113, 9: 0x114}


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def _uint(value):
    return struct.pack("<I", value)


class Connection:
    def __init__(self, runtime_dir, display):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.settimeout(10)
        self._socket.connect(os.path.join(runtime_dir, display))
        self._next_id = 2
        self._buffer = b""
        self.globals = {}  # interface -> (name, version)
        self._pointer = None
        registry = self._new_id()
        self._send(DISPLAY_ID, 1, _uint(registry))  # wl_display.get_registry
        self._registry = registry
        self.roundtrip()

    def close(self):
        self._socket.close()

    def _new_id(self):
        new = self._next_id
        self._next_id += 1
        return new

    def _send(self, object_id, opcode, payload=b""):
        header = struct.pack("<II", object_id, ((8 + len(payload)) << 16) | opcode)
        self._socket.sendall(header + payload)

    def _events(self):
        """Reads whatever events are on the socket until a roundtrip's callback is done."""
        while True:
            while len(self._buffer) >= 8:
                object_id, word = struct.unpack("<II", self._buffer[:8])
                size, opcode = word >> 16, word & 0xFFFF
                if len(self._buffer) < size:
                    break
                body, self._buffer = self._buffer[8:size], self._buffer[size:]
                yield object_id, opcode, body
            chunk = self._socket.recv(65536)
            if not chunk:
                raise ConnectionError("the compositor closed the connection")
            self._buffer += chunk

    def _dispatch_until(self, callback_id, on_event=None):
        for object_id, opcode, body in self._events():
            if object_id == DISPLAY_ID and opcode == 0:  # wl_display.error
                _, code = struct.unpack("<II", body[:8])
                message = body[12:].rstrip(b"\0").decode(errors="replace")
                raise RuntimeError(f"Wayland protocol error {code}: {message}")
            if object_id == self._registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack("<II", body[:8])
                interface = body[8:8 + length - 1].decode()
                version = struct.unpack("<I", body[8 + length + (-length % 4):][:4])[0]
                self.globals[interface] = (name, version)
            elif on_event is not None:
                on_event(object_id, opcode, body)
            if object_id == callback_id and opcode == 0:  # wl_callback.done
                return

    def roundtrip(self, on_event=None):
        callback = self._new_id()
        self._send(DISPLAY_ID, 0, _uint(callback))  # wl_display.sync
        self._dispatch_until(callback, on_event)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise RuntimeError(f"the compositor offers no {interface}")
        name, offered = self.globals[interface]
        new = self._new_id()
        # wl_registry.bind with an untyped new id: interface, version, id.
        self._send(self._registry, 0, _uint(name) + _string(interface)
                   + _uint(min(version, offered)) + _uint(new))
        return new

    def activation_token(self, app_id):
        """A token as a launcher gets one: made without a seat, so no input event is needed."""
        activation = self.bind("xdg_activation_v1", 1)
        token = self._new_id()
        self._send(activation, 1, _uint(token))  # get_activation_token
        self._send(token, 1, _string(app_id))  # set_app_id
        self._send(token, 3)  # commit
        found = []

        def on_event(object_id, opcode, body):
            if object_id == token and opcode == 0:  # done
                length = struct.unpack("<I", body[:4])[0]
                found.append(body[4:4 + length - 1].decode())
        while not found:
            self.roundtrip(on_event)
        return found[0]

    def pointer(self):
        """A pointer of the compositor's seat, made once; clients take a moment to see it."""
        if self._pointer is None:
            manager = self.bind("zwlr_virtual_pointer_manager_v1", 1)
            self._pointer = self._new_id()
            # create_virtual_pointer, on the compositor's default seat.
            self._send(manager, 0, _uint(0) + _uint(self._pointer))
            self.roundtrip()
            time.sleep(0.5)
        return self._pointer

    def click(self, x, y, width, height, button=BUTTONS[1]):
        """A click at (x, y) of a layout width by height."""
        pointer = self.pointer()
        self._send(pointer, 1, _uint(_now()) + _uint(int(x)) + _uint(int(y)) + _uint(width)
                   + _uint(height))  # motion_absolute
        self._send(pointer, 4)  # frame
        self.roundtrip()
        time.sleep(0.05)
        for state in (1, 0):
            self._send(pointer, 2, _uint(_now()) + _uint(button) + _uint(state))  # button
            self._send(pointer, 4)
            self.roundtrip()


def _now():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF
