// Shared by the workbench pages: requests with the studio's token, labels and units.
const TOKEN = document.querySelector('meta[name="studio-token"]').content;

async function api(method, url, body) {
  const options = {method, headers: {"X-Studio-Token": TOKEN}};
  if (body !== undefined) {
    options.headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(body);
  }
  const response = await fetch(url, options);
  let data = null;
  try { data = await response.json(); } catch (e) { data = {error: response.statusText}; }
  return {ok: response.ok, status: response.status, data};
}
function element(tag, attributes, text) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, v);
  if (text !== undefined && text !== null) e.textContent = text;
  return e;
}
function problems(data) { return (data.problems || [data.error]).join("\n"); }

// The unit system chosen for display, kept in the browser.
let UNITS = null, LABELS = null;
function unitSystem() { return localStorage.getItem("tavo-units") || "us"; }
const unitsReady = Promise.all([fetch("/api/units").then(r => r.json()),
                                fetch("/api/labels").then(r => r.json())]).then(([u, l]) => {
  UNITS = u.quantities; LABELS = l;
});
document.getElementById("units").value = unitSystem();
document.getElementById("units").onchange = (e) => {
  localStorage.setItem("tavo-units", e.target.value);
  if (typeof redraw === "function") redraw();
};
// A stored value of a quantity in the chosen system, and its unit.
function inUnits(value, quantity) {
  const q = UNITS && UNITS[quantity];
  if (!q || typeof value !== "number") return value;
  const system = unitSystem();
  if (q.stored === system) return value;
  return q.stored === "us" ? value * q.factor + q.offset : (value - q.offset) / q.factor;
}
function unitOf(entry) {
  if (!entry) return "";
  const q = entry.quantity && UNITS && UNITS[entry.quantity];
  return q ? q[unitSystem()] : entry.unit;
}
// A label with its unit and its help as a tooltip.
function labelled(section, key) {
  const entry = LABELS && LABELS.sections[section] && LABELS.sections[section][key];
  if (!entry) return element("span", {}, key);
  const unit = unitOf(entry);
  return element("span", {class: "help", title: entry.help || entry.label},
                 entry.label + (unit ? " (" + unit + ")" : ""));
}
function shown(value, digits) {
  if (typeof value !== "number") return value === null || value === undefined ? "-" : value;
  return Number(value.toPrecision(digits || 4)).toString();
}
