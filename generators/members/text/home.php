<?php
	if(!isset($Translation)) { @header('Location: index.php'); exit; }

	include_once(__DIR__ . '/header.php');
	$homeLinks = [];
	@include(__DIR__ . '/hooks/links-home.php');

	if(is_file(__DIR__ . '/hooks/home-custom.php')) {
		include(__DIR__ . '/hooks/home-custom.php');
		include_once(__DIR__ . '/footer.php');
		exit;
	}

	/*
		Classes of the home page tiles: 'first' for the first table, 'other' for every other table and
		for the custom links. Other choices are in the Bootstrap documentation on grid columns
		(https://getbootstrap.com/docs/3.4/css/#grid), panels
		(https://getbootstrap.com/docs/3.4/components/#panels) and buttons
		(https://getbootstrap.com/docs/3.4/css/#buttons).
	*/
	$tablesPerRow = intval(HOMEPAGE_TABLES_PER_ROW);
	if($tablesPerRow > 3) {
		$firstColumn = (HOMEPAGE_FIRST_TABLE_DOUBLE_WIDTH ? 'col-sm-12 col-md-8 col-lg-6' : 'col-sm-6 col-md-4 col-lg-3');
		$otherColumn = 'col-sm-6 col-md-4 col-lg-3';
	} elseif($tablesPerRow == 3) {
		$firstColumn = (HOMEPAGE_FIRST_TABLE_DOUBLE_WIDTH ? 'col-md-12 col-lg-8' : 'col-md-6 col-lg-4');
		$otherColumn = 'col-md-6 col-lg-4';
	} elseif($tablesPerRow == 2) {
		$firstColumn = (HOMEPAGE_FIRST_TABLE_DOUBLE_WIDTH ? 'col-lg-12' : 'col-lg-6');
		$otherColumn = 'col-lg-6';
	} else {
		$firstColumn = 'col-lg-12';
		$otherColumn = 'col-lg-12';
	}
	$block_classes = [
		'first' => ['grid_column' => $firstColumn, 'panel' => 'panel-warning', 'link' => 'btn-warning'],
		'other' => ['grid_column' => $otherColumn, 'panel' => 'panel-info', 'link' => 'btn-info'],
	];

	// the tables whose table view has a quick search: only they can be searched from here
	$quickSearchTables = [{{QUICK_SEARCH_TABLES}}];

	// a description is HTML, written with character references: the text it stands for
	$projectText = function($html) {
		return Charset::decodeEntities($html);
	};

	echo HtmlTemplate::page(<<<'HTML'

<style>
	.panel-body-description {
		margin-top: 10px;
		height: <%%PANEL_HEIGHT%%>px;
		overflow: auto;
	}
	.panel-body .btn img {
		margin: 0 10px;
		max-height: 32px;
	}
	/* a tile's caption and record count wrap in a narrow tile, beside its "+" */
	.homepage-links .panel-body .btn { white-space: normal; overflow-wrap: break-word; }
	.homepage-links .panel-body > .btn-group { display: flex; }
	.homepage-links .panel-body > .btn-group > .btn { float: none; }
	.homepage-links .panel-body > .btn-group > .btn:first-child { flex: 1 1 auto; min-width: 0; }
	.homepage-links .panel-body > .btn-group > .btn-add-new { flex: 0 0 3.5em; display: flex; align-items: center; justify-content: center; }
	.table-quick-search iframe {
		width: 100%;
		border: none;
	}
	.table-quick-search .matches-count, .table-quick-search .openup-in-new-tab {
		font-size: .55em;
		vertical-align: middle;
	}
	.table-quick-search + .table-quick-search {
		border-top: solid 1px #999;
		margin-top: 2em;
		padding-top: 2em;
	}
</style>

<!-- search box -->
<div id="homepage-search-box-container" class="input-group input-group-lg vspacer-lg hidden">
	<input type="text" class="form-control" id="homepage-search-box" placeholder="<%%TRANSLATION(quick search)%%>">
	<span class="input-group-btn">
		<button class="btn btn-default" type="button" title="<%%TRANSLATION(quick search)%%>"><i class="glyphicon glyphicon-search"></i></button>
		<button class="btn btn-default" type="button" id="clear-homepage-search-box" title="<%%TRANSLATION(clear search)%%>"><i class="glyphicon glyphicon-remove"></i></button>
	</span>
</div>

HTML, ['PANEL_HEIGHT' => intval(HOMEPAGE_PANEL_HEIGHT)]);

	$mi = getMemberInfo();
	$adminConfig = config('adminConfig');
	$guestUsername = strtolower(trim((string) ($adminConfig['anonymousMember'] ?? '')));
	$arrTables = get_tables_info();
	$userTables = [];

	if(!is_array($arrTables) || !count($arrTables)) {
		if(!empty($mi['username']) && strtolower($mi['username']) != $guestUsername) {
			// a signed-in member who may open no table
			echo error_message($Translation['no table access'], application_url('index.php?signIn=1'), false);
			exit;
		}

		// nobody signed in, or the guest: the sign-in form, on this page (an address that came
		// back here would go round without end for a session that is no member's)
		include(__DIR__ . '/login.php');
		exit;
	}

	foreach($arrTables as $tn => $tc) {
		if(!in_array($tn, $quickSearchTables, true)) continue;
		$userTables[$tn] = ['caption' => $tc['Caption'], 'icon' => $tc['tableIcon']];
	}

	$tablesFilterFirst = tablesToFilterBeforeTV();
	$tablesHidden = tablesHiddenInHomepage();
	$tablesAddNew = tablesWithAddNewInHomepage();
	$listed = function($tn, $list) {
		$pos = array_search($tn, $list);
		return $pos !== false && $pos !== null;
	};

	// table => group, in the order in which the tiles are drawn
	$tableGroups = get_table_groups();
	$multipleGroups = (is_array($tableGroups) && count($tableGroups) > 1);
	$groupOf = [];
	if(is_array($tableGroups))
		foreach($tableGroups as $tg => $tgTables)
			foreach($tgTables as $tn) if(isset($arrTables[$tn])) $groupOf[$tn] = $tg;

	// the tiles of each group, in their order
	$groupTiles = [];
	$i = 0;
	foreach($groupOf as $tn => $tg) {
		$tc = $arrTables[$tn];
		if(!isset($groupTiles[$tg])) $groupTiles[$tg] = '';
		$first = ($i++ == 0);
		if($listed($tn, $tablesHidden)) continue;

		// record count badge
		$countBadge = SafeHtml::none();
		if($tc['homepageShowCount']) {
			$from = get_sql_from($tn, false, true);
			$count = ($from === false ? 0 : sqlValue("select count(1) from {$from}"));
			$countBadge = SafeHtml::from(HtmlTemplate::render('<span class="badge hspacer-lg text-bold"><%%COUNT%%></span>', ['COUNT' => number_format(intval($count))]));
		}

		$perm = getTablePermissions($tn);
		$classes = $block_classes[$first ? 'first' : 'other'];
		$link = [
			'LINK_CLASS' => $classes['link'],
			'TITLE' => $projectText(strip_tags($tc['Description'])),
			'HREF' => "{$tn}_view.php" . ($listed($tn, $tablesFilterFirst) ? '?Filter_x=1' : ''),
			'ICON' => ($tc['tableIcon'] ? SafeHtml::from(HtmlTemplate::render('<img src="<%%SRC%%>">', ['SRC' => $tc['tableIcon']])) : SafeHtml::none()),
			'CAPTION' => $tc['Caption'],
			'COUNT' => $countBadge,
			'TABLE' => $tn,
		];
		$button = (!empty($perm['insert']) && $listed($tn, $tablesAddNew)) ? <<<'HTML'
							<div class="btn-group" style="width: 100%;">
								<a style="width: calc(100% - 3.5em);" class="btn btn-lg <%%LINK_CLASS%%>" title="<%%TITLE%%>" href="<%%HREF%%>"><%%ICON%%><strong class="table-caption"><%%CAPTION%%></strong><%%COUNT%%></a>
								<a id="<%%TABLE%%>_add_new" style="width: 3.5em; padding-right: 0.1rem; padding-left: 0.1rem;" class="btn btn-add-new btn-lg <%%LINK_CLASS%%>" title="<%%TRANSLATION(Add New)%%>" href="<%%TABLE%%>_view.php?addNew_x=1"><i style="vertical-align: bottom;" class="glyphicon glyphicon-plus"></i></a>
							</div>

HTML : <<<'HTML'
							<a class="btn btn-block btn-lg <%%LINK_CLASS%%>" title="<%%TITLE%%>" href="<%%HREF%%>"><%%ICON%%><strong class="table-caption"><%%CAPTION%%></strong><%%COUNT%%></a>

HTML;

		$groupTiles[$tg] .= HtmlTemplate::render(<<<'HTML'
				<div id="<%%TABLE%%>-tile" class="<%%COLUMN%%>">
					<div class="panel <%%PANEL%%>">
						<div class="panel-body">
<%%BUTTON%%>							<div class="panel-body-description"><%%DESCRIPTION%%></div>
						</div>
					</div>
				</div>

HTML, [
			'TABLE' => $tn,
			'COLUMN' => $classes['grid_column'],
			'PANEL' => $classes['panel'],
			'BUTTON' => SafeHtml::from(HtmlTemplate::page($button, $link)),
			// the project's description is HTML
			'DESCRIPTION' => SafeHtml::from($tc['Description']),
		]);
	}

	// one row of tiles and the owner's links; with several groups, a collapsing block for each group,
	// the links without a group in the last one
	$links = '';
	if(!$multipleGroups) {
		if(count($groupTiles))
			$links = HtmlTemplate::render(<<<'HTML'
<div class="row table_links"><%%TILES%%></div><div class="row custom_links" id="custom_links"><%%LINKS%%></div>
HTML, [
				'TILES' => SafeHtml::from(implode('', $groupTiles)),
				'LINKS' => SafeHtml::from(get_home_links($homeLinks, $block_classes['other'], '*')),
			]);
	} else {
		$lastGroup = array_key_last($groupTiles);
		foreach($groupTiles as $tg => $tiles) {
			$last = ($tg === $lastGroup);
			$links .= HtmlTemplate::render($last ? <<<'HTML'
<a class="btn btn-primary btn-block btn-lg collapser collapsed vspacer-lg" data-toggle="collapse" href="#<%%ID%%>"><%%GROUP%%> <i class="glyphicon glyphicon-chevron-right"></i></a><div class="collapse" id="<%%ID%%>"><div class="row table_links"><%%TILES%%></div><div class="row custom_links" id="custom_links"><%%LINKS%%></div></div>
HTML : <<<'HTML'
<a class="btn btn-primary btn-block btn-lg collapser collapsed vspacer-lg" data-toggle="collapse" href="#<%%ID%%>"><%%GROUP%%> <i class="glyphicon glyphicon-chevron-right"></i></a><div class="collapse" id="<%%ID%%>"><div class="row table_links"><%%TILES%%></div><div class="row custom_links"><%%LINKS%%></div></div>
HTML, [
				'ID' => 'group-' . md5($tg),
				'GROUP' => $tg,
				'TILES' => SafeHtml::from($tiles),
				'LINKS' => SafeHtml::from(get_home_links($homeLinks, $block_classes['other'], $tg)
					. ($last ? get_home_links($homeLinks, $block_classes['other']) : '')),
			]);
		}
	}

	// a block for each table the quick search looks in, shown when the table has matches
	$quickSearchBlocks = '';
	if(HOMEPAGE_QUICK_SEARCH_TABLES)
		foreach($userTables as $tn => $ut)
			$quickSearchBlocks .= HtmlTemplate::render(<<<'HTML'
		<div class="table-quick-search hidden" data-table-name="<%%TABLE%%>" id="<%%TABLE%%>-quick-search">
			<h3>
				<img src="<%%ICON%%>" alt="<%%CAPTION%%>" style="max-height: 32px; vertical-align: middle;">
				<%%CAPTION%%>
				<span class="label label-default matches-count">0</span>
				<a href="#" target="_blank" class="openup-in-new-tab"><i class="glyphicon glyphicon-new-window"></i></a>
			</h3>
			<iframe src=""></iframe>
		</div>

HTML, ['TABLE' => $tn, 'ICON' => $ut['icon'], 'CAPTION' => $ut['caption']]);

	$quickSearch = SafeHtml::none();
	if(HOMEPAGE_QUICK_SEARCH_TABLES)
		$quickSearch = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
	<div id="homepage-no-matches-found" class="well text-center hidden">
		<%%TRANSLATION(homepage no matches found try quick search)%%>
		<button class="btn btn-default hspacer-sm" type="button" onclick="$j('#homepage-search-box-container .btn:first-child').click();"><i class="glyphicon glyphicon-search"></i> <%%TRANSLATION(quick search)%%></button>
	</div>
	<div id="quick-search-no-matches-found" class="well text-center hidden">
		<%%TRANSLATION(no matches found in any table)%%>
	</div>
<%%BLOCKS%%>
HTML, ['BLOCKS' => SafeHtml::from($quickSearchBlocks)]));

	echo HtmlTemplate::render(<<<'HTML'
<div class="homepage-links"><%%LINKS%%></div>

<%%QUICK_SEARCH%%>

<script>
	$j(function() {
		const quickSearchOn = <%%QUICK_SEARCH_ON%%>;
		const userTables = <%%USER_TABLES%%>;
		const quickSearchBtn = $j('#homepage-search-box-container .btn:first-child');
		let quickSearchLoads = 0, quickSearchTotal = 0;

		const quickSearchBusy = function(busy) {
			quickSearchBtn.toggleClass('btn-default', !busy).toggleClass('btn-warning', busy);
			quickSearchBtn.children('.glyphicon').toggleClass('glyphicon-search', !busy).toggleClass('glyphicon-refresh spin', busy);
		};

		const showNoMatchesInAnyTable = function() {
			$j('#quick-search-no-matches-found').toggleClass('hidden', $j('.table-quick-search:not(.hidden)').length > 0);
		};

		if(quickSearchOn) quickSearchBtn.on('click', function() {
			$j('#homepage-no-matches-found, #quick-search-no-matches-found').addClass('hidden');

			const search = $j('#homepage-search-box').val().trim();
			if(!search.length) return;

			// the table pages read their query in the application's character set: its ASCII
			// characters are escaped here, the others left for the browser, which writes them as
			// a form of the page would (in the page's encoding)
			const encoded = search.replace(/[\x00-\x7F]+/g, encodeURIComponent);
			const tables = Object.keys(userTables);
			quickSearchLoads = 0;
			quickSearchTotal = tables.length;

			// no table has a quick search: nothing to look in
			if(!quickSearchTotal) {
				$j('.table-quick-search').addClass('hidden');
				showNoMatchesInAnyTable();
				return;
			}

			quickSearchBusy(true);

			tables.forEach(function(tn) {
				const block = $j(document.getElementById(tn + '-quick-search'));
				const frame = block.find('iframe');

				frame.off('load').on('load', function() {
					quickSearchLoads++;

					const doc = this.contentDocument || (this.contentWindow ? this.contentWindow.document : null);
					const rows = doc ? $j(doc).find('.table_view tbody tr:not(.sum)') : $j();

					if(rows.length) {
						block.removeClass('hidden');
						block.find('.openup-in-new-tab').attr('href', tn + '_view.php?SearchString=' + encoded);

						const recordCount = $j(doc).find('.record-count');
						block.find('.matches-count').text(recordCount.length ? recordCount.first().text().trim() : rows.length);

						frame.height($j(doc.body).outerHeight() + 20);

						$j(doc).find('.table_view tbody a').each(function() {
							const a = $j(this);
							let href = this.href;
							a.removeAttr('onclick').attr('target', '_blank');
							if(a.hasClass('modal-link'))
								href = href.replace(/([?&])Embedded=1(&|$)/, '$1$2');
							else
								href += (href.indexOf('?') >= 0 ? '&' : '?') + 'SearchString=' + encoded;
							a.attr('href', href);
						}).removeClass('modal-link');
					} else {
						block.addClass('hidden');
					}

					if(quickSearchLoads === quickSearchTotal) {
						quickSearchBusy(false);
						showNoMatchesInAnyTable();
					}
				});

				frame.attr('src', tn + '_view.php?SearchString=' + encoded + '&Embedded=1');
			});
		});

		// description boxes: natural height when no table has a description
		const descriptions = $j('[id$="-tile"] .panel-body-description');
		if(!descriptions.filter(function() { return $j(this).html().trim().length > 0; }).length)
			descriptions.css({ height: 'auto' });

		// one height for all tile buttons
		Dravona.repeatUntil({
			condition: function() {
				const heights = $j('.panel-body .btn').map(function() { return $j(this).height(); }).get().filter(function(h) { return h >= 0; });
				return !heights.length || Math.min.apply(null, heights) >= 32;
			},
			action: function() {
				$j('.panel-body .btn').height(32);
			},
			frequency: 100
		});

		// add-new buttons open the new record's form in a window
		$j('.btn-add-new').on('click', function() {
			const tn = this.id.replace(/_add_new$/, '');
			modal_window({
				url: tn + '_view.php?addNew_x=1&Embedded=1',
				size: 'full',
				title: $j(this).prev().children('.table-caption').text() + ': ' + <%%ADD_NEW_TITLE%%>
			});
			return false;
		});

		// group header arrows follow their group
		$j('.collapser').on('click', function() {
			$j(this).children('.glyphicon').toggleClass('glyphicon-chevron-right glyphicon-chevron-down');
		});

		// headers of groups with no tile at all go
		$j('.collapser').each(function() {
			const target = $j($j(this).attr('href'));
			if(!target.find('.row > div').length) $j(this).hide();
		});

		// the first group opens
		$j('.collapser:visible').first().click();

		// the search box comes when there is something to search in
		if(($j('.collapser:visible').length > 1 || $j('.panel-body .btn:not(.btn-add-new)').length > 3) && !Dravona.disableHomePageSearch)
			enableSearch();

		function enableSearch() {
			const box = $j('#homepage-search-box');
			$j('#homepage-search-box-container').removeClass('hidden');

			// tile search, as the member types
			box.on('keyup', function() {
				$j('#homepage-no-matches-found, #quick-search-no-matches-found').addClass('hidden');

				const search = box.val().toLowerCase().trim();
				if(!search.length) {
					$j('.hidden-by-search').removeClass('hidden-by-search hidden');
					$j('.table-quick-search').addClass('hidden');
					return;
				}

				const hide = function(elm, hidden) { elm.toggleClass('hidden-by-search hidden', hidden); };

				$j('.homepage-links .panel').each(function() {
					const panel = $j(this);
					const text = (Dravona.homePageSearchDescriptions ? panel.text() : panel.find('.btn:not(.btn-add-new)').text()).trim().toLowerCase();
					hide(panel.parent(), text.indexOf(search) < 0);
				});

				$j('.collapser').each(function() {
					const header = $j(this);
					const target = $j(header.attr('href'));
					const matches = header.text().toLowerCase().indexOf(search) >= 0;
					const show = matches || target.find('.panel').parent().not('.hidden-by-search').length > 0;

					hide(header, !show);
					if(show && header.hasClass('collapsed')) header.click();
					if(matches) target.find('.panel').parent().removeClass('hidden-by-search hidden');
				});

				if(quickSearchOn)
					$j('#homepage-no-matches-found').toggleClass('hidden', $j('.homepage-links .panel').parent().not('.hidden-by-search').length > 0);
			});

			if(!screen_size('xs')) box.focus();

			// "/" elsewhere on the page goes to the search box
			$j(document).on('keyup', function(e) {
				if(e.keyCode != 191 || box.is(':focus')) return;
				box.focus();
				e.preventDefault();
			});

			$j('#clear-homepage-search-box').on('click', clearSearch);

			// Esc in the box clears it
			$j(document).on('keyup', function(e) {
				if(e.keyCode == 27 && box.is(':focus')) clearSearch();
			});

			function clearSearch() {
				box.val('').trigger('keyup').focus();
				$j('.table-quick-search').addClass('hidden');
			}
		}
	});
</script>

HTML, [
		'LINKS' => SafeHtml::from($links),
		'QUICK_SEARCH' => $quickSearch,
		'QUICK_SEARCH_ON' => SafeHtml::json((bool) HOMEPAGE_QUICK_SEARCH_TABLES),
		'USER_TABLES' => SafeHtml::json((object) $userTables),
		'ADD_NEW_TITLE' => SafeHtml::json(HtmlTemplate::render('<%%TEXT%%>', ['TEXT' => $Translation['Add New']])),
	]);

	include_once(__DIR__ . '/footer.php');
