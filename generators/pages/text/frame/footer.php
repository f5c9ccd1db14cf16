<?php if(!isset($Translation)) { @header('Location: index.php'); exit; } ?>
			<!-- Add footer template above here -->
			<div class="clearfix"></div>
			<?php if(!Request::val('Embedded')) { ?>
				<div style="height: 70px;" class="hidden-print"></div>
			<?php } ?>

			</div> <!-- /div class="main-content" -->
		</div> <!-- /div class="container" -->
		<?php if(!defined('DRAVONA_SETUP') && is_file(__DIR__ . '/hooks/footer-extras.php')) { include(__DIR__ . '/hooks/footer-extras.php'); } ?>
	</body>
</html>