<?php
	// the insert menu: the project's tables, then the membership tables that the library keeps up
	$insertables = array_keys(getTableList());
	foreach(membership_table_functions() as $function)
		$insertables[] = preg_replace('/^update_/i', '', $function);

	$csrf_expired = str_replace('pageSettings.php', 'pageSQL.php', $Translation['invalid security token']);
	$script_version = @filemtime(__DIR__ . '/pageSQL.js');

	$insertableItems = '';
	foreach($insertables as $name)
		$insertableItems .= HtmlTemplate::render('<li><a href="#" class="insertable"><%%NAME%%></a></li>', ['NAME' => $name]);

	echo HtmlTemplate::page(<<<'HTML'

	<div class="page-header"><h1>
		<i class="glyphicon glyphicon-console text-danger"></i>
		<%%TRANSLATION(Interactive SQL queries tool)%%>
	</h1></div>

	<%%CSRF%%>

	<div class="form-group">
		<label for="sql"><%%TRANSLATION(Enter SQL query)%%></label>
		<div class="row">
			<div class="col-xs-12 col-sm-6 col-md-9">
				<textarea class="form-control ltr" id="sql" autofocus></textarea>
				<div id="sql-begins-not-with-select" class="hidden text-danger tspacer-sm bspacer-lg">
					<%%SELECT_ONLY%%>
				</div>
			</div>
			<div class="col-xs-12 col-sm-6 col-md-3">
				<div class="panel panel-default bspacer-sm">
					<div class="panel-heading text-center">
						<div class="btn-group always-shown-inline-block">
							<button type="button" class="btn btn-default" id="execute"><%%TRANSLATION(Display results)%%></button>
							<button type="button" class="btn btn-default" id="auto-execute" title="<%%TRANSLATION(Update results as you type)%%>"><i class="glyphicon glyphicon-flash"></i></button>
							<button type="button" class="btn btn-default dropdown-toggle" data-toggle="dropdown" title="<%%TRANSLATION(insert)%%>"><span class="caret"></span></button>
							<ul class="dropdown-menu">
								<%%INSERTABLES%%>
							</ul>
							<button type="button" class="btn btn-default" id="reset"><i class="glyphicon glyphicon-trash text-danger"></i></button>
							<button type="button" class="btn btn-default collapsed" data-toggle="collapse" data-target="#manage-queries-dialog" title="<%%TRANSLATION(Manage bookmarked queries)%%>"><i class="text-info glyphicon glyphicon-bookmark"></i></button>
						</div>
					</div>
					<div id="manage-queries-dialog" class="panel-body collapse" data-animation="">
						<div class="row">
							<div class="col-xs-10">
								<label for="save-query-as"><%%TRANSLATION(Query name)%%></label>
								<div class="input-group">
									<input type="text" class="form-control" id="save-query-as">
									<span class="input-group-btn">
										<button type="button" class="btn btn-default" id="save-query" title="<%%TRANSLATION(Bookmark this query)%%>"><i class="text-success glyphicon glyphicon-ok"></i></button>
									</span>
								</div>
							</div>
							<div class="col-xs-2">
								<button type="button" class="btn btn-link pull-right" data-toggle="collapse" data-target="#manage-queries-dialog"><i class="text-danger glyphicon glyphicon-remove"></i></button>
							</div>
						</div>
						<ul class="list-group tspacer-lg"></ul>
					</div>
				</div>
				<div class="checkbox">
					<label><input type="checkbox" id="useCache" value="1" checked> <%%TRANSLATION(Use cache)%%></label>
				</div>
			</div>
		</div>
	</div>

	<div id="sql-results" class="hidden table-responsive bspacer-lg">
		<div id="sql-results-truncated" class="alert alert-info hidden"><%%TRUNCATED%%></div>
		<table class="table table-striped table-bordered table-hover">
			<thead><tr><th class="row-counter">#</th></tr></thead>
			<tbody></tbody>
		</table>
	</div>
	<div id="no-sql-results" class="alert alert-info"><i class="glyphicon glyphicon-info-sign"></i> <%%TRANSLATION(Results will be displayed here)%%></div>
	<div id="results-loading" class="hidden"><i class="loop-rotate glyphicon glyphicon-refresh"></i> <%%TRANSLATION(Loading ...)%%></div>
	<div id="sql-error" class="alert alert-warning hidden"></div>
	<div id="csrf-expired" class="alert alert-warning hidden"><i class="glyphicon glyphicon-info-sign"></i> <%%CSRF_EXPIRED%%></div>

	<script src="pageSQL.js?<%%SCRIPT_VERSION%%>"></script>
	<style>
		#sql { font-family: monospace; font-size: large; }
	</style>

HTML
	, [
		'CSRF' => SafeHtml::from(csrf_token()),
		'SELECT_ONLY' => SafeHtml::from(str_replace('%s', '<code>SELECT/SHOW&nbsp;</code>', $Translation['Query must start with select'])),
		'INSERTABLES' => SafeHtml::from($insertableItems),
		'TRUNCATED' => SafeHtml::from(str_replace('%s', '1000', $Translation['results truncated'])),
		'CSRF_EXPIRED' => SafeHtml::from($csrf_expired),
		'SCRIPT_VERSION' => (int) $script_version,
	]);
