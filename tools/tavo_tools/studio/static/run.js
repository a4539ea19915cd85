const NAME = document.body.dataset.run;
const API = "/api/runs/" + encodeURIComponent(NAME);
document.getElementById("name").textContent = NAME;
let inputs = null;
let version = null;   // the ETag of the inputs the form shows
let snapshot = null;  // the form's values as last loaded or saved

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
  e.addEventListener("input", showDirty);
  if (kind === "date") e.addEventListener("blur", seasonLimits);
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
    const notes = row.insertCell();
    notes.appendChild(element("span", {class: "error", id: "error-" + key}));
    notes.appendChild(element("span", {class: "warning", id: "warning-" + key}));
  }
  seasonLimits();
}
// Dates are checked against the season: events between the start and the end date. The
// field being typed in keeps its limits until it loses the focus (a new limit would reset the
// part of the date typed so far).
function seasonLimits() {
  const start = document.getElementById("parameter-start_date").value;
  const end = document.getElementById("parameter-end_date").value;
  const limit = (e, min, max) => {
    if (e === document.activeElement) return;
    if (min !== undefined) e.min = min;
    if (max !== undefined) e.max = max;
  };
  limit(document.getElementById("parameter-emergence_date"), start);
  limit(document.getElementById("parameter-end_date"),
        document.getElementById("parameter-emergence_date").value);
  for (const e of document.querySelectorAll("div.events input[type=date]")) limit(e, start, end);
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
    last.appendChild(element("div", {class: "warning"}));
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
    const notes = row.insertCell();
    notes.appendChild(element("span", {class: "error"}));
    notes.appendChild(element("span", {class: "warning"}));
  }
}
// The crop parameters as tavo --describe lists them, editable when the cultivar file names a
// crop parameter file; otherwise one can be attached, written with the model's own values.
function cropLabel(name) {
  const words = name.replace(/_/g, " ");
  return words.charAt(0).toUpperCase() + words.slice(1);
}
function showCrop() {
  const crop = inputs.crop;
  const editable = crop.file !== "";
  document.getElementById("crop-source").textContent = editable ?
    "From " + crop.file + ", named by the cultivar file." :
    "The cultivar file names no crop parameter file: the model's own values are used.";
  document.getElementById("crop-attach").hidden = editable;
  const table = document.getElementById("crop"); table.innerHTML = "";
  const head = table.insertRow();
  for (const h of ["Parameter", "Value", "Unit", "Default", "Measured on cotton", "Accepted", ""])
    head.appendChild(element("th", {}, h));
  for (const p of crop.parameters) {
    const row = table.insertRow();
    const label = row.insertCell();
    label.appendChild(element("span", {title: p.meaning}, cropLabel(p.name)));
    label.appendChild(element("div", {class: "note"}, p.meaning));
    const cell = row.insertCell();
    if (editable) {
      const e = input(p.value); e.id = "crop-" + p.name;
      e.min = p.accepted[0]; e.max = p.accepted[1];
      cell.appendChild(e);
    } else cell.textContent = p.value;
    row.insertCell().textContent = p.unit;
    row.insertCell().textContent = p.default;
    row.insertCell().textContent = p.measured[0] + " to " + p.measured[1];
    row.insertCell().textContent = p.accepted[0] + " to " + p.accepted[1];
    const notes = row.insertCell(); notes.id = "crop-notes-" + p.name;
    notes.appendChild(element("span", {class: "error"}));
    notes.appendChild(element("span", {class: "warning"}));
  }
}
function readCrop() {
  return {parameters: inputs.crop.parameters.map(p => {
    const e = document.getElementById("crop-" + p.name);
    return {name: p.name, value: e ? read(e, "") : p.value};
  })};
}
function attachCrop() {
  const file = document.getElementById("crop-file-name").value;
  const attach = () => studioRequest("POST", API + "/crop", {file}, {"If-Match": version})
    .then(async r => {
      const result = await r.json();
      if (r.ok) {
        version = r.headers.get("ETag"); inputs = result; showInputs(); clearErrors();
        showWarnings(result.warnings); snapshot = JSON.stringify(collect()); showDirty();
        document.getElementById("save-state").textContent = "crop file " + file + " attached";
      } else document.getElementById("warnings-crop").textContent = result.error;
    });
  // Unsaved edits are saved first, so that the attached file does not discard them.
  if (dirty()) save().then(saved => { if (saved) attach(); });
  else attach();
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
    last.appendChild(element("div", {class: "warning"}));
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
  return {parameters, cultivar, events, soil_layers: readLayers(), crop: readCrop()};
}

function clearErrors() {
  for (const e of document.querySelectorAll("#inputs .error, #inputs .warning")) e.textContent = "";
  for (const e of document.querySelectorAll("#inputs input.invalid")) e.classList.remove("invalid");
}
// Puts each --check message next to the field or the event row it is about.
function showProblems(body) {
  clearErrors();
  const general = place(body.fields || (body.problems || [body.error]).map(m => ({message: m})),
                        "error");
  document.getElementById("save-error").textContent = general.join("\n");
}
// The warnings of tavo --check, next to their field, row or section.
function showWarnings(warnings) {
  for (const e of document.querySelectorAll("#inputs .warning")) e.textContent = "";
  const general = place(warnings || [], "warning");
  document.getElementById("warnings-general").textContent = general.join("\n");
}
// Puts each message into the element of its field (of the class kind); returns the others.
function place(fields, kind) {
  const general = [];
  for (const f of fields) {
    let target = null;
    if (f.section === "parameters") {
      let field = f.field;
      if (!field) for (const [key] of PARAMETERS)
        if (f.message.toLowerCase().includes(key.replace(/_/g, " "))) field = key;
      target = document.getElementById(kind + "-" + (field || "year"));
      if (!field || !target) target = kind === "warning" ?
        document.getElementById("warnings-parameters") : document.getElementById("error-year");
    } else if (["irrigation", "fertilization", "spray"].includes(f.section) && f.row) {
      const row = document.querySelectorAll("#" + f.section + "-table tbody tr")[f.row - 1];
      if (row) target = row.querySelector("." + kind);
    } else if (f.section === "soil_layers" && f.row) {
      const row = document.querySelectorAll("#layers-table tbody tr")[f.row - 1];
      if (row) target = row.querySelector("." + kind);
    } else if (f.section === "crop" && f.field) {
      const notes = document.getElementById("crop-notes-" + f.field);
      if (notes) target = notes.querySelector("." + kind);
    } else if (f.section === "cultivar") {
      for (const factor of inputs.cultivar.factors)
        if (f.message.includes(factor.name))
          target = document.getElementById("factor-" + factor.number).parentNode.parentNode
            .querySelector("." + kind);
    }
    if (!target && f.section && kind === "warning")
      target = document.getElementById("warnings-" + f.section);
    if (target) target.textContent = (target.textContent ? target.textContent + "\n" : "") +
      f.message;
    else general.push(f.message);
  }
  return general;
}

// Unsaved edits: the form differs from what was last loaded or saved.
function dirty() { return inputs !== null && snapshot !== null &&
                          JSON.stringify(collect()) !== snapshot; }
function showDirty() {
  document.getElementById("dirty").textContent = dirty() ? "unsaved changes" : "";
}
window.addEventListener("beforeunload", e => {
  if (dirty()) { e.preventDefault(); e.returnValue = ""; }
});

let validating = null;
function validate() {
  if (!inputs) return;
  seasonLimits();
  showDirty();
  const form = collect();
  const body = JSON.stringify(form);
  validating = body;
  document.getElementById("save-state").textContent = "checking...";
  studioRequest("PUT", API + "/inputs?validate=1", form).then(async r => {
    if (validating !== body) return;
    const result = await r.json();
    if (r.ok) {
      clearErrors(); showWarnings(result.warnings);
      document.getElementById("save-state").textContent = "inputs valid";
    } else {
      showProblems(result); document.getElementById("save-state").textContent = "not saved";
    }
  });
}
// Saves the form; resolves to whether it was saved.
function save() {
  const form = collect();
  return studioRequest("PUT", API + "/inputs", form, {"If-Match": version}).then(async r => {
    const result = await r.json();
    if (r.ok) {
      version = r.headers.get("ETag"); inputs = result; showInputs(); clearErrors();
      showWarnings(result.warnings); snapshot = JSON.stringify(collect()); showDirty();
      document.getElementById("save-state").textContent = "saved";
      return true;
    }
    if (r.status === 412) {
      document.getElementById("save-error").textContent = "The files changed since this page " +
        "read them (another page or program saved them): reload the page to see them.";
    } else showProblems(result);
    document.getElementById("save-state").textContent = "not saved";
    return false;
  });
}

function showInputs() {
  showParameters();
  document.getElementById("irrigation-method").value = inputs.events.irrigation_method;
  document.getElementById("irrigation-values").textContent = inputs.events.irrigation_values;
  for (const kind of ["irrigation", "fertilization", "spray"]) eventTable(kind);
  showCultivar(); showCrop(); showLayers(); seasonLimits();
}
function loadInputs() {
  studioRequest("GET", API + "/inputs").then(async r => {
    const body = await r.json();
    if (r.ok) {
      inputs = body; version = r.headers.get("ETag"); showInputs();
      snapshot = JSON.stringify(collect()); showDirty();
      validate();  // the warnings of tavo --check, before any run
    } else document.getElementById("load-error").textContent =
      (body.problems || [body.error]).join("\n");
  });
}

let polling = null;
let shownPictures = null;
function showRun(run) {
  document.getElementById("state").textContent = run.state +
    (run.state === "running" ? ": " + run.phase + " " + Math.round(run.progress * 100) + " %" : "");
  document.getElementById("state").className = "state-" + run.state.replace(" ", "-");
  document.getElementById("progress").value = run.progress;
  document.getElementById("start").disabled = run.state === "running";
  document.getElementById("cancel").disabled = run.state !== "running";
  document.getElementById("save").disabled = run.state === "running";
  document.getElementById("run-error").textContent = run.error || "";
  document.getElementById("results-note").textContent = run.results && !run.results.current ?
    "The results below are those of the last run that ended (" + run.results.ended + ")." : "";
  document.getElementById("summary").textContent = run.summary || "";
  const pictureKey = JSON.stringify([run.pictures, run.pictures_version, run.plot_note]);
  if (pictureKey !== shownPictures) {
    shownPictures = pictureKey;
    const pictures = document.getElementById("pictures"); pictures.innerHTML = "";
    for (const url of run.pictures || []) {
      const img = element("img", {src: url + "?v=" + run.pictures_version, class: "picture",
                                  alt: url.split("/").pop()});
      if (url.endsWith("/dashboard.png")) img.id = "dashboard";
      pictures.appendChild(img);
    }
    if (run.plot_note) pictures.appendChild(element("p", {class: "note"}, run.plot_note));
  }
  const files = document.getElementById("files"); files.innerHTML = "";
  for (const f of run.files || []) {
    const li = element("li"); li.appendChild(element("a", {href: f.url}, f.name));
    li.appendChild(document.createTextNode(" (" + f.bytes + " bytes)")); files.appendChild(li);
  }
  if (run.state === "running" && !polling) polling = setInterval(poll, 300);
  if (run.state !== "running" && polling) { clearInterval(polling); polling = null; }
}
function poll() { studioRequest("GET", API).then(r => r.json()).then(showRun); }

// Run and Copy use what the form shows: Run saves unsaved edits first, Copy takes them along.
function startRun() {
  studioRequest("POST", API + "/start").then(async r => {
    const body = await r.json();
    if (r.ok) showRun(body);
    else document.getElementById("run-error").textContent =
      (body.problems || [body.error]).join("\n");
  });
}
document.getElementById("start").onclick = () => {
  document.getElementById("run-error").textContent = "";
  if (!dirty()) { startRun(); return; }
  save().then(saved => {
    if (saved) startRun();
    else document.getElementById("run-error").textContent =
      "Not run: the form's changes could not be saved (see Inputs).";
  });
};
document.getElementById("cancel").onclick = () =>
  studioRequest("POST", API + "/cancel").then(poll);
document.getElementById("save").onclick = save;
document.getElementById("crop-attach-button").onclick = attachCrop;
document.getElementById("irrigation-method").onchange = validate;
document.getElementById("copy").onclick = () => {
  const name = document.getElementById("copy-name").value;
  const body = dirty() ? {name, inputs: collect()} : {name};
  studioRequest("POST", API + "/copy", body).then(async r => {
    const answer = await r.json();
    if (r.ok) { snapshot = JSON.stringify(collect()); location.href = "/runs/" + encodeURIComponent(name); }
    else document.getElementById("copy-error").textContent =
      (answer.problems || [answer.error]).join("\n");
  });
};
loadInputs(); poll();
for (const id of ["cultivar-name", "cultivar-switch"]) {
  document.getElementById(id).addEventListener("change", validate);
  document.getElementById(id).addEventListener("input", showDirty);
}
