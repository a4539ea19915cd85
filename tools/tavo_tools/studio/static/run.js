const NAME = document.body.dataset.run;
const API = "/api/runs/" + encodeURIComponent(NAME);
document.getElementById("name").textContent = NAME;
let inputs = null;

const PARAMETERS = [
  ["year", "Year", "", "whole"], ["row_spacing", "Row spacing", "in"],
  ["plants_per_foot", "Plants per foot of row", "plants/ft"],
  ["field_value_3", "Field value 3 (not used)", ""], ["planting_depth", "Planting depth", "in"],
  ["latitude", "Latitude", "degrees N"], ["co2", "CO2", "ppm"],
  ["deep_soil_temperature", "Deep soil temperature", "F"],
  ["start_date", "Start date", "", "date"], ["emergence_date", "Emergence date", "", "date"],
  ["end_date", "End date", "", "date"], ["time_step", "Time step", "h"]];
const EVENTS = {
  irrigation: [["date", "Date", "date"], ["amount", "Amount (in)"], ["distance", "Distance (in)"],
               ["depth", "Depth (in)"], ["water_quality", "Water quality (g/cm3)", "list"],
               ["cost_per_inch", "Cost ($/acre-in)"]],
  fertilization: [["date", "Date", "date"], ["method", "Method (B R N K I)", "code"],
                  ["amount", "Amount (lb/acre)"], ["distance", "Distance (in)"],
                  ["depth", "Depth (in)"], ["percent_nitrate", "% nitrate"],
                  ["percent_ammonium", "% ammonium"], ["percent_organic_nitrogen", "% organic N"],
                  ["percent_carbon", "% carbon"], ["percent_phosphate", "% phosphate"],
                  ["percent_potash", "% potash"], ["cost", "Cost ($/acre)"]],
  spray: [["date", "Date", "date"], ["method", "Method (B N)", "code"],
          ["material", "Material (M D T)", "code"], ["amount", "Amount (oz a.i./acre)"],
          ["cost", "Cost ($/acre)"]]};
const LAYERS = [["bottom", "Bottom (cm)"], ["bulk_density", "Bulk density (g/cm3)"],
  ["fraction_a", "Fraction A (%)"], ["fraction_b", "Fraction B (%)"], ["theta_r", "θr"],
  ["theta_s", "θs"], ["theta_a", "θa"], ["theta_m", "θm"], ["alpha", "α (1/cm)"],
  ["shape_n", "n"], ["k_sat", "Ks (cm/day)"], ["k_match", "Kk (cm/day)"], ["theta_match", "θk"]];
// The documented reference values of the cultivar factors (docs/inputs.md): the factors
// multiply rates of the model's reference plant and are not range-checked.
const FACTOR_RANGES = ["1", "about 60 (10 days at 25 °C)", "1", "1",
  "about 200 (11 days at 25 °C)", "1", "1", "1", "1", "1", "1"];

function element(tag, attributes, text) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}
function input(value, kind) {
  const e = element("input");
  if (kind === "date") { e.type = "date"; e.className = "date"; }
  else if (kind === "code") { e.maxLength = 1; e.style.width = "2em"; }
  else if (kind === "list") { e.style.width = "8em"; }
  else { e.type = "number"; e.step = "any"; }
  e.value = kind === "list" ? value.join(" ") : value;
  e.addEventListener("change", validate);
  return e;
}
function read(e, kind) {
  if (kind === "date" || kind === "code") return e.value;
  if (kind === "list") return e.value.trim().split(/\s+/).map(Number);
  if (kind === "whole") return parseInt(e.value, 10);
  return e.value === "" ? null : Number(e.value);
}

function showParameters() {
  const table = document.getElementById("parameters"); table.innerHTML = "";
  for (const [key, label, unit, kind] of PARAMETERS) {
    const row = table.insertRow();
    row.insertCell().textContent = label;
    const e = input(inputs.parameters[key], kind);
    e.id = "parameter-" + key; e.dataset.key = key; e.dataset.kind = kind || "";
    row.insertCell().appendChild(e);
    row.insertCell().textContent = unit;
    row.insertCell().appendChild(element("span", {class: "error", id: "error-" + key}));
  }
  seasonLimits();
}
// Dates are checked against the season: events between the start and the end date.
function seasonLimits() {
  const start = document.getElementById("parameter-start_date").value;
  const end = document.getElementById("parameter-end_date").value;
  document.getElementById("parameter-emergence_date").min = start;
  document.getElementById("parameter-end_date").min =
    document.getElementById("parameter-emergence_date").value;
  for (const e of document.querySelectorAll("div.events input[type=date]")) {
    e.min = start; e.max = end;
  }
}

function eventTable(kind) {
  const holder = document.getElementById(kind); holder.innerHTML = ""; holder.className = "events";
  const columns = EVENTS[kind];
  const table = element("table", {id: kind + "-table"});
  const head = table.createTHead().insertRow();
  for (const [, label] of columns) head.appendChild(element("th", {}, label));
  head.appendChild(element("th", {}, ""));
  const body = table.createTBody();
  const addRow = (record) => {
    const row = body.insertRow();
    for (const [key, , kind2] of columns) {
      const e = input(record[key], kind2); e.dataset.key = key; e.dataset.kind = kind2 || "";
      row.insertCell().appendChild(e);
    }
    const last = row.insertCell();
    const remove = element("button", {class: "delete"}, "Delete");
    remove.onclick = () => { row.remove(); validate(); };
    last.appendChild(remove);
    last.appendChild(element("div", {class: "error"}));
  };
  for (const record of inputs.events[kind]) addRow(record);
  holder.appendChild(table);
  const add = element("button", {class: "add"}, "Add");
  add.onclick = () => {
    const rows = readEvents(kind);
    const template = rows.length ? Object.assign({}, rows[rows.length - 1]) : blankEvent(kind);
    addRow(template); seasonLimits();
  };
  const sort = element("button", {class: "sort"}, "Sort by date");
  sort.onclick = () => { inputs.events[kind] = readEvents(kind).sort(
      (a, b) => a.date < b.date ? -1 : a.date > b.date ? 1 : 0); eventTable(kind);
      seasonLimits(); };
  holder.appendChild(add); holder.appendChild(document.createTextNode(" "));
  holder.appendChild(sort);
}
function blankEvent(kind) {
  const date = document.getElementById("parameter-start_date").value;
  if (kind === "irrigation") return {date, amount: 1, distance: 0, depth: 0,
      water_quality: Array(inputs.events.irrigation_values).fill(0), cost_per_inch: 0};
  if (kind === "fertilization") return {date, method: "B", amount: 0, distance: 0, depth: 0,
      percent_nitrate: 0, percent_ammonium: 0, percent_organic_nitrogen: 0, percent_carbon: 0,
      percent_phosphate: 0, percent_potash: 0, cost: 0};
  return {date, method: "B", material: "M", amount: 0, cost: 0};
}
function readEvents(kind) {
  const rows = [];
  for (const row of document.querySelectorAll("#" + kind + "-table tbody tr")) {
    const record = {};
    for (const e of row.querySelectorAll("input")) record[e.dataset.key] = read(e, e.dataset.kind);
    rows.push(record);
  }
  return rows;
}

function showCultivar() {
  document.getElementById("cultivar-name").value = inputs.cultivar.name;
  document.getElementById("cultivar-switch").value = inputs.cultivar.switch;
  const table = document.getElementById("cultivar"); table.innerHTML = "";
  const head = table.insertRow();
  for (const h of ["#", "Factor", "Value", "Reference", "Documented reference", ""])
    head.appendChild(element("th", {}, h));
  for (const f of inputs.cultivar.factors) {
    const row = table.insertRow();
    row.insertCell().textContent = f.number; row.insertCell().textContent = f.name;
    const e = input(f.value); e.id = "factor-" + f.number; row.insertCell().appendChild(e);
    row.insertCell().textContent = f.reference;
    row.insertCell().textContent = FACTOR_RANGES[f.number - 1];
    row.insertCell().appendChild(element("span", {class: "error"}));
  }
}
function showLayers() {
  const holder = document.getElementById("soil_layers"); holder.innerHTML = "";
  const table = element("table", {id: "layers-table"});
  const head = table.createTHead().insertRow();
  for (const [, label] of LAYERS) head.appendChild(element("th", {}, label));
  head.appendChild(element("th", {}, ""));
  const body = table.createTBody();
  const addRow = (layer) => {
    const row = body.insertRow();
    for (const [key] of LAYERS) {
      const e = input(layer[key]); e.dataset.key = key; row.insertCell().appendChild(e);
    }
    const last = row.insertCell();
    const remove = element("button", {class: "delete"}, "Delete");
    remove.onclick = () => { row.remove(); validate(); };
    last.appendChild(remove); last.appendChild(element("div", {class: "error"}));
  };
  for (const layer of inputs.soil_layers) addRow(layer);
  holder.appendChild(table);
  const add = element("button", {class: "add"}, "Add layer");
  add.onclick = () => { const rows = readLayers(); addRow(Object.assign({}, rows[rows.length - 1])); };
  holder.appendChild(add);
}
function readLayers() {
  return [...document.querySelectorAll("#layers-table tbody tr")].map(row => {
    const layer = {};
    for (const e of row.querySelectorAll("input")) layer[e.dataset.key] = read(e, "");
    return layer;
  });
}

function collect() {
  const parameters = Object.assign({}, inputs.parameters);
  for (const [key, , , kind] of PARAMETERS)
    parameters[key] = read(document.getElementById("parameter-" + key), kind);
  const cultivar = {name: document.getElementById("cultivar-name").value,
    switch: parseInt(document.getElementById("cultivar-switch").value, 10),
    factors: inputs.cultivar.factors.map(f => Object.assign({}, f,
      {value: read(document.getElementById("factor-" + f.number), "")}))};
  const events = {irrigation_method: document.getElementById("irrigation-method").value,
    irrigation_values: inputs.events.irrigation_values,
    irrigation: readEvents("irrigation"), fertilization: readEvents("fertilization"),
    spray: readEvents("spray")};
  return {parameters, cultivar, events, soil_layers: readLayers()};
}

function clearErrors() {
  for (const e of document.querySelectorAll("#inputs .error")) e.textContent = "";
  for (const e of document.querySelectorAll("#inputs input.invalid")) e.classList.remove("invalid");
}
// Puts each --check message next to the field or the event row it is about.
function showProblems(body) {
  clearErrors();
  const general = [];
  for (const f of body.fields || (body.problems || [body.error]).map(m => ({message: m}))) {
    let target = null;
    if (f.section === "parameters") {
      target = document.getElementById("error-" + (f.field || "year"));
      if (!f.field) {
        for (const [key] of PARAMETERS) if (f.message.includes(key.replace(/_/g, " ")))
          target = document.getElementById("error-" + key);
      }
    } else if (["irrigation", "fertilization", "spray"].includes(f.section) && f.row) {
      const row = document.querySelectorAll("#" + f.section + "-table tbody tr")[f.row - 1];
      if (row) target = row.querySelector(".error");
    } else if (f.section === "soil_layers" && f.row) {
      const row = document.querySelectorAll("#layers-table tbody tr")[f.row - 1];
      if (row) target = row.querySelector(".error");
    } else if (f.section === "cultivar") {
      const m = /factor|parameter/.test(f.message) ? f.message : null;
      target = null;
      if (m) for (const factor of inputs.cultivar.factors)
        if (f.message.includes(factor.name))
          target = document.getElementById("factor-" + factor.number).parentNode.parentNode
            .querySelector(".error");
    }
    if (target) target.textContent = f.message; else general.push(f.message);
  }
  document.getElementById("save-error").textContent = general.join("\n");
}

let validating = null;
function validate() {
  if (!inputs) return;
  seasonLimits();
  const body = JSON.stringify(collect());
  validating = body;
  document.getElementById("save-state").textContent = "checking...";
  fetch(API + "/inputs?validate=1", {method: "PUT", headers: {"Content-Type": "application/json"},
                                     body}).then(async r => {
    if (validating !== body) return;
    const result = await r.json();
    if (r.ok) { clearErrors(); document.getElementById("save-state").textContent = "inputs valid"; }
    else { showProblems(result); document.getElementById("save-state").textContent = "not saved"; }
  });
}
function save() {
  fetch(API + "/inputs", {method: "PUT", headers: {"Content-Type": "application/json"},
                          body: JSON.stringify(collect())}).then(async r => {
    const result = await r.json();
    if (r.ok) { inputs = result; showInputs(); clearErrors();
                document.getElementById("save-state").textContent = "saved"; }
    else { showProblems(result); document.getElementById("save-state").textContent = "not saved"; }
  });
}

function showInputs() {
  showParameters();
  document.getElementById("irrigation-method").value = inputs.events.irrigation_method;
  document.getElementById("irrigation-values").textContent = inputs.events.irrigation_values;
  for (const kind of ["irrigation", "fertilization", "spray"]) eventTable(kind);
  showCultivar(); showLayers(); seasonLimits();
}
function loadInputs() {
  fetch(API + "/inputs").then(async r => {
    const body = await r.json();
    if (r.ok) { inputs = body; showInputs(); }
    else document.getElementById("load-error").textContent =
      (body.problems || [body.error]).join("\n");
  });
}

let polling = null;
function showRun(run) {
  document.getElementById("state").textContent = run.state +
    (run.state === "running" ? ": " + run.phase + " " + Math.round(run.progress * 100) + " %" : "");
  document.getElementById("state").className = "state-" + run.state.replace(" ", "-");
  document.getElementById("progress").value = run.progress;
  document.getElementById("start").disabled = run.state === "running";
  document.getElementById("cancel").disabled = run.state !== "running";
  document.getElementById("save").disabled = run.state === "running";
  document.getElementById("run-error").textContent = run.error || "";
  document.getElementById("summary").textContent = run.summary || "";
  const pictures = document.getElementById("pictures"); pictures.innerHTML = "";
  for (const url of run.pictures || []) {
    const img = element("img", {src: url + "?t=" + Date.now(), class: "picture",
                                alt: url.split("/").pop()});
    if (url.endsWith("/dashboard.png")) img.id = "dashboard";
    pictures.appendChild(img);
  }
  if (run.plot_note) pictures.appendChild(element("p", {class: "note"}, run.plot_note));
  const files = document.getElementById("files"); files.innerHTML = "";
  for (const f of run.files || []) {
    const li = element("li"); li.appendChild(element("a", {href: f.url}, f.name));
    li.appendChild(document.createTextNode(" (" + f.bytes + " bytes)")); files.appendChild(li);
  }
  if (run.state === "running" && !polling) polling = setInterval(poll, 300);
  if (run.state !== "running" && polling) { clearInterval(polling); polling = null; }
}
function poll() { fetch(API).then(r => r.json()).then(showRun); }

document.getElementById("start").onclick = () => {
  document.getElementById("run-error").textContent = "";
  fetch(API + "/start", {method: "POST"}).then(async r => {
    const body = await r.json();
    if (r.ok) showRun(body);
    else document.getElementById("run-error").textContent =
      (body.problems || [body.error]).join("\n");
  });
};
document.getElementById("cancel").onclick = () =>
  fetch(API + "/cancel", {method: "POST"}).then(poll);
document.getElementById("save").onclick = save;
document.getElementById("irrigation-method").onchange = validate;
document.getElementById("copy").onclick = () => {
  const name = document.getElementById("copy-name").value;
  fetch(API + "/copy", {method: "POST", headers: {"Content-Type": "application/json"},
                        body: JSON.stringify({name})}).then(async r => {
    const body = await r.json();
    if (r.ok) location.href = "/runs/" + encodeURIComponent(name);
    else document.getElementById("copy-error").textContent = body.error;
  });
};
loadInputs(); poll();
